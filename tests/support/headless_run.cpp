#include "tests/support/headless_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/internal/machine.h"

namespace duvo::testing {
namespace {

// Back to the folder the test was in, however the run ends.
class CurrentFolderGuard {
 public:
  explicit CurrentFolderGuard(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolderGuard() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }

 private:
  std::filesystem::path previous_;
};

}  // namespace

std::string HeadlessRun::file(const std::string& name) const {
  std::ifstream stream(folder / name, std::ios::binary);
  if (!stream) {
    ADD_FAILURE() << "the run wrote no file " << name << " in " << folder;
    return {};
  }
  std::ostringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

std::vector<std::string> HeadlessRun::rows(const std::string& name) const {
  std::vector<std::string> lines;
  std::istringstream text(file(name));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

HeadlessRun RunHeadless(const std::string& script, const std::function<void()>& program,
                        std::filesystem::path folder, HeadlessOptions options) {
  return RunHeadlessWrapped(script, program, {}, std::move(folder), std::move(options));
}

HeadlessRun RunHeadlessWrapped(const std::string& script, const std::function<void()>& program,
                               const HostWrapper& wrap, std::filesystem::path folder,
                               HeadlessOptions options) {
  if (folder.empty()) folder = MakeTemporaryFolder();
  std::filesystem::create_directories(folder);
  folder = std::filesystem::absolute(folder);
  if (!options.start_time) options.start_time = LocalTime{1999, 9, 29, 12, 0, 0, 0};
  const CurrentFolderGuard in_folder(folder);
  std::unique_ptr<Host> host = MakeHeadlessHost(script, options);
  if (wrap) host = wrap(std::move(host));
  const int status = RunOnHost(*host, program);
  return {status, folder};
}

}  // namespace duvo::testing
