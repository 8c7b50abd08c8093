// A temporary current folder and environment settings that a test puts back
// as they were.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace duvo::testing {

// A fresh folder, made the current folder for the test's lifetime.
class CurrentTemporaryFolder {
 public:
  CurrentTemporaryFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "platform-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = std::filesystem::canonical(pattern);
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

// Sets (or with nothing, removes) an environment variable until the end of
// the scope.
class ScopedSetting {
 public:
  ScopedSetting(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* before = std::getenv(name_.c_str())) previous_ = before;
    Apply(value);
  }
  ~ScopedSetting() { Apply(previous_); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> previous_;
};

inline std::string FileContents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace duvo::testing
