// An environment setting that a test changes and puts back as it was.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace duvo::testing {

// Sets (or with nothing, removes) an environment variable until the end of
// the scope.
class ScopedSetting {
 public:
  ScopedSetting(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* before = getenv(name_.c_str())) previous_ = before;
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

}  // namespace duvo::testing
