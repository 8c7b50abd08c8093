#pragma once

#include <string>

namespace duvo {

inline std::string MsxBasicLine;  // the line read at the ">" prompt

// The pretend MSX BASIC screen. Returns when "Quit" or "QUIT" is typed,
// after its closing sequence; the caller goes on at the top of its prompt loop.
void RunMsxBasic();

}  // namespace duvo
