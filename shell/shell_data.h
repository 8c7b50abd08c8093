// The strings the shell shares across the whole run.
#pragma once

#include <string>

#include "platform/version.h"

namespace duvo {

inline const std::string VersionText{kVersion};
inline std::string TypedName;    // the raw answer to the name question
inline std::string UserName;     // TypedName, or "Anonymous User"
inline std::string CommandWord;  // the line read at each prompt
inline std::string RomName;      // the line read by the launcher

// The maker's contact addresses, shown in the About panel, on the farewell screen
// and at the end of --help.
inline constexpr const char* kMakerEmail = "duvo@duvo.invalid";
inline constexpr const char* kMakerWeb = "https://duvo.invalid/";

}  // namespace duvo
