#include "shell/splash_file.h"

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

std::string FolderList(const std::vector<std::filesystem::path>& folders) {
  std::string list;
  for (const auto& folder : folders) {
    if (!list.empty()) list += ", ";
    list += folder.string();
  }
  return list;
}

}  // namespace

std::vector<std::filesystem::path> SplashFolders(const std::filesystem::path& executable) {
  std::error_code error;
  std::vector<std::filesystem::path> folders{std::filesystem::current_path(error)};
  if (!executable.empty()) {
    const auto folder = executable.parent_path();
    folders.push_back((folder / DUVO_DATA_FROM_BINDIR).lexically_normal());
    folders.push_back(folder);
  }
  return folders;
}

std::string FindSplashFile(const std::filesystem::path& executable) {
  if (IsFile(kSplashFileName)) return kSplashFileName;
  const auto folders = SplashFolders(executable);
  for (auto folder = folders.begin() + 1; folder != folders.end(); ++folder) {
    const auto candidate = *folder / kSplashFileName;
    if (IsFile(candidate)) return candidate.string();
  }
  return kSplashFileName;
}

std::string SplashFailureLine(const std::filesystem::path& executable,
                              const std::string& shown_file, const std::string& reason) {
  if (!IsFile(shown_file)) {
    return std::string("duvo: no splash picture ") + kSplashFileName + " in " +
           FolderList(SplashFolders(executable));
  }
  // The file that was read is the one to mend; the folders after it were
  // not looked in.
  std::error_code error;
  const auto read = std::filesystem::absolute(shown_file, error);
  return "duvo: splash picture " + (error ? shown_file : read.string()) + " refused" +
         (reason.empty() ? "" : " (" + reason + ")");
}

std::filesystem::path RunningExecutable() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : path;
}

}  // namespace duvo
