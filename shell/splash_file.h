// Where the splash picture is found.
#pragma once

#include <filesystem>
#include <string>

namespace duvo {

inline constexpr const char* kSplashFileName = "duvo.drv";

// The splash file to show: the current folder's first, then the installed
// data folder under the prefix that holds executable (<prefix>/bin/duvo ->
// <prefix>/share/duvo/), then the copy beside executable (the build tree).
// Found nowhere: the bare name, which the viewer then refuses.
std::string FindSplashFile(const std::filesystem::path& executable);

// This process's own executable; empty when the system does not say.
std::filesystem::path RunningExecutable();

}  // namespace duvo
