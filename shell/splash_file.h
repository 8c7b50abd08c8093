// Where the splash picture is found.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace duvo {

inline constexpr const char* kSplashFileName = "duvo.drv";

// The folders the splash file is looked for in, in order: the current
// folder, the installed data folder under the prefix that holds executable
// (<prefix>/bin/duvo or <prefix>/games/duvo -> <prefix>/share/duvo/), and
// the folder of executable itself (the build tree).
std::vector<std::filesystem::path> SplashFolders(const std::filesystem::path& executable);

// The splash file to show: the first of those folders that holds it. Found
// nowhere: the bare name, which the viewer then refuses.
std::string FindSplashFile(const std::filesystem::path& executable);

// The one line for standard error when the viewer refused shown_file (the
// name FindSplashFile gave) for reason: a file that was read is named by its
// whole path with the reason; a missing one with every folder looked in, so
// that it can be put where it belongs.
std::string SplashFailureLine(const std::filesystem::path& executable,
                              const std::string& shown_file, const std::string& reason);

// This process's own executable; empty when the system does not say.
std::filesystem::path RunningExecutable();

}  // namespace duvo
