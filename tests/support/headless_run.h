// Runs a program on the headless host inside the test process and gives the
// files that its script wrote.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/hosts.h"
#include "tests/support/temporary_folder.h"

namespace duvo::testing {

struct HeadlessRun {
  int exit_status = 0;
  std::filesystem::path folder;  // the run's current folder, where its dumps and screenshots went

  std::string file(const std::string& name) const;               // a file's whole contents
  std::vector<std::string> rows(const std::string& name) const;  // a text dump's lines
};

// Runs program with this script, with folder as the current folder (a fresh
// temporary folder when empty). The previous current folder is restored
// afterwards. The wall clock starts at 1999-09-29 12:00:00 unless the options
// say otherwise.
HeadlessRun RunHeadless(const std::string& script, const std::function<void()>& program,
                        std::filesystem::path folder = {}, HeadlessOptions options = {});

// RunHeadless on the host that wrap makes around the headless one.
using HostWrapper = std::function<std::unique_ptr<Host>(std::unique_ptr<Host>)>;
HeadlessRun RunHeadlessWrapped(const std::string& script, const std::function<void()>& program,
                               const HostWrapper& wrap, std::filesystem::path folder = {},
                               HeadlessOptions options = {});

}  // namespace duvo::testing
