// Reading the headless host's script from disk.
#pragma once

#include <cstddef>
#include <string>

namespace duvo {

// The most a script may hold; a longer one is surely not a script.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;

// The text of the script at path. Throws std::runtime_error with the reason
// when it is not a regular file of at most kMaxScriptBytes that can be read.
// Never waits: a FIFO is refused, not opened for reading.
std::string ReadScriptFile(const std::string& path);

}  // namespace duvo
