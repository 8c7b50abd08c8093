#include "shell/splash_file.h"

#include <array>
#include <system_error>

namespace duvo {

namespace {

// Set by the build from the install layout; the usual "../share/duvo".
#ifndef DUVO_DATA_FROM_BINDIR
#define DUVO_DATA_FROM_BINDIR "../share/duvo"
#endif

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string FindSplashFile(const std::filesystem::path& executable) {
  if (IsFile(kSplashFileName)) return kSplashFileName;
  if (!executable.empty()) {
    const auto folder = executable.parent_path();
    const std::array candidates = {
        (folder / DUVO_DATA_FROM_BINDIR / kSplashFileName).lexically_normal(),
        folder / kSplashFileName,
    };
    for (const auto& candidate : candidates) {
      if (IsFile(candidate)) return candidate.string();
    }
  }
  return kSplashFileName;
}

std::filesystem::path RunningExecutable() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : path;
}

}  // namespace duvo
