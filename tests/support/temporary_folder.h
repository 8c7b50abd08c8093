// Temporary folders for tests: fresh ones that last as long as the test
// binary, and one made the current folder for a scope.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace duvo::testing {

// The folders made by this test binary, removed when it ends.
class TemporaryFolders {
 public:
  ~TemporaryFolders() {
    for (const auto& folder : folders_) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  }
  std::filesystem::path make() {
    std::string name = (std::filesystem::temp_directory_path() / "duvo-test-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make " + name);
    std::lock_guard lock(mutex_);
    folders_.emplace_back(name);
    return folders_.back();
  }

 private:
  std::mutex mutex_;
  std::vector<std::filesystem::path> folders_;
};

// A fresh, empty temporary folder, removed when the test binary ends.
inline std::filesystem::path MakeTemporaryFolder() {
  static TemporaryFolders folders;
  return folders.make();
}

// A fresh folder, made the current folder for the scope and removed with it.
class CurrentTemporaryFolder {
 public:
  CurrentTemporaryFolder()
      : previous_(std::filesystem::current_path()),
        path_(std::filesystem::canonical(MakeTemporaryFolder())) {
    std::filesystem::current_path(path_);
  }
  ~CurrentTemporaryFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  CurrentTemporaryFolder(const CurrentTemporaryFolder&) = delete;
  CurrentTemporaryFolder& operator=(const CurrentTemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void write(const std::filesystem::path& name, const std::string& contents = {}) const {
    std::ofstream(path_ / name, std::ios::binary) << contents;
  }

 private:
  std::filesystem::path previous_, path_;
};

}  // namespace duvo::testing
