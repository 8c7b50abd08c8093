// The program's version, as the screens and --version show it. The build
// takes its project version from this line too, so the number stands here
// alone.
#pragma once

#include <string_view>

namespace duvo {

inline constexpr std::string_view kVersion = "0.29";

}  // namespace duvo
