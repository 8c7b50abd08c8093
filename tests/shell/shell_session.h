// Running Duvo on the headless host from the login on, and reading its screens.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/startup.h"
#include "tests/support/headless_run.h"

namespace duvo::testing {

// A fresh folder holding the built splash picture, so the start-up shows it.
inline std::filesystem::path FolderWithSplash() {
  auto folder = MakeTemporaryFolder();
  std::filesystem::copy_file(DUVO_TEST_SPLASH, folder / "duvo.drv");
  return folder;
}

// Script lines that type text, one key a line; blanks are pressed as keys
// so that none is lost to the script's own parsing.
inline std::string KeysFor(std::string_view text) {
  std::string keys;
  for (char c : text)
    keys += c == ' ' ? std::string("key Space\n") : "type " + std::string(1, c) + "\n";
  return keys;
}

// The boot lines (14 s), a key for the splash picture, then the name.
inline std::string LoginScript(std::string_view name = "Tester") {
  return "wait 14.5\nkey Space\nwait 0.7\n" + KeysFor(name) + "key Enter\nwait 0.5\n";
}

// Back at the prompt (whatever closed the last screen), then the farewell's key.
inline constexpr std::string_view kQuitScript =
    "key Enter\nwait 0.5\ntype Quit\nkey Enter\nwait 0.5\nkey Space\n";

inline HeadlessRun RunSession(const std::string& script,
                              std::filesystem::path folder = FolderWithSplash()) {
  return RunHeadless(LoginScript() + script, RunDuvo, folder);
}

// text at column, padded with blanks to the row's width.
inline std::string Row(std::string_view text, int column = 1, std::size_t width = 80) {
  std::string row(static_cast<std::size_t>(column - 1), ' ');
  row += text;
  // Width in characters: a dump is UTF-8.
  const auto characters = static_cast<std::size_t>(
      std::count_if(row.begin(), row.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  if (characters < width) row.append(width - characters, ' ');
  return row;
}

inline const std::string& RowOf(const std::vector<std::string>& dump, int row) {
  static const std::string missing = "<no such row>";
  return row >= 1 && static_cast<std::size_t>(row) <= dump.size() ? dump[row - 1] : missing;
}

// The first row (1-based) that holds text, or 0.
inline int FindRow(const std::vector<std::string>& dump, std::string_view text) {
  for (std::size_t i = 0; i < dump.size(); ++i) {
    if (dump[i].find(text) != std::string::npos) return static_cast<int>(i + 1);
  }
  return 0;
}

}  // namespace duvo::testing
