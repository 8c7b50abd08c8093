// The simulation entered from the command prompt and left back to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal/screen.h"
#include "shell/startup.h"
#include "tests/shell/shell_session.h"
#include "tests/support/recording_host.h"
#include "tests/support/scoped_setting.h"
#include "tests/support/screen_text.h"

namespace duvo {
namespace {

using testing::ScreenRowTrimmed;

// A script that keeps count of the time its lines reach.
class Script {
 public:
  Script& wait(double seconds) {
    text_ += "wait " + std::to_string(seconds) + "\n";
    seconds_ += seconds;
    return *this;
  }
  Script& line(const std::string& line) {
    text_ += line + "\n";
    return *this;
  }
  Script& login() {
    text_ += testing::LoginScript();
    seconds_ += 14.5 + 0.7 + 0.5;
    return *this;
  }
  double seconds() const { return seconds_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  double seconds_ = 0;
};

struct Session {
  std::vector<std::pair<double, Screen>> screens;
  int exit_status = 0;

  // The last screen presented before this time (what the script does at
  // the time itself comes after).
  const Screen& ShownAt(double seconds) const {
    const Screen* shown = &screens.front().second;
    for (const auto& [at, screen] : screens) {
      if (at < seconds - 1e-6) shown = &screen;
    }
    return *shown;
  }
};

Session RunDuvoRecorded(const std::string& script, testing::Recorders recorders = {}) {
  Session session;
  recorders.on_present = [&](const Screen& screen, double now) {
    session.screens.emplace_back(now, screen);
  };
  session.exit_status =
      testing::RunRecorded(script, RunDuvo, std::move(recorders), testing::FolderWithSplash())
          .exit_status;
  EXPECT_FALSE(session.screens.empty());
  return session;
}

bool ShowsHeaderFrame(const Screen& screen) {
  return screen.mode == 9 && ScreenRowTrimmed(screen, 2) == " u  Username: Tester";
}

// F4 at the prompt, Enter to close the Start panel (an empty first line),
// and the banner's four seconds.
Script& EnterSimulation(Script& script) {
  return script.line("key F4").wait(0.5).line("key Enter").wait(4.5);
}

TEST(MsxBasicFlow, StartColourListClsAndQuitBackToTheHeaderFrame) {
  Script script;
  EnterSimulation(script.login());
  script.line("type color 4").line("key Enter").line("type list").line("key Enter").wait(0.5);
  const double listed = script.seconds();
  script.line("type cls").line("key Enter").wait(0.5);
  const double cleared = script.seconds();
  script.line("type QUIT").line("key Enter").wait(0.5);
  const double left = script.seconds();
  script.line(std::string(testing::kQuitScript));
  const Session session = RunDuvoRecorded(script.text());

  const Screen& list = session.ShownAt(listed);
  EXPECT_EQ(list.mode, 8);
  EXPECT_EQ(ScreenRowTrimmed(list, 5), ">");
  EXPECT_EQ(ScreenRowTrimmed(list, 6), ">color 4");
  EXPECT_EQ(ScreenRowTrimmed(list, 7), ">list");
  EXPECT_EQ(ScreenRowTrimmed(list, 8), "Syntax Error");
  EXPECT_EQ(list.cell(8, 1).foreground, 4) << "in red";
  EXPECT_EQ(list.cell(6, 1).foreground, 15) << "written before the colour word";

  const Screen& cls = session.ShownAt(cleared);
  EXPECT_EQ(ScreenRowTrimmed(cls, 1), ">");
  EXPECT_EQ(cls.cell(1, 1).foreground, 4);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(ScreenRowTrimmed(cls, row), "") << "row " << row;

  EXPECT_TRUE(ShowsHeaderFrame(session.ShownAt(left)));
}

TEST(MsxBasicFlow, FunctionKeysTypeTheirShellWordsAndF10Leaves) {
  Script script;
  EnterSimulation(script.login());
  script.line("key F1").line("key F2").line("key F4").wait(0.5);
  const double typed = script.seconds();
  script.line("key F10").wait(0.5);
  const double left = script.seconds();
  script.line(std::string(testing::kQuitScript));
  const Session session = RunDuvoRecorded(script.text());

  const Screen& shown = session.ShownAt(typed);
  const std::vector<std::string> rows = {">", ">Help", ">Dir", ">Start", ">"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(ScreenRowTrimmed(shown, static_cast<int>(i) + 5), rows[i]) << "row " << i + 5;
  }
  EXPECT_TRUE(ShowsHeaderFrame(session.ShownAt(left)));
}

TEST(MsxBasicFlow, LprintWithoutAPrinterEndsThroughTheErrorExit) {
  const std::string path = (testing::MakeTemporaryFolder() / "missing" / "printer").string();
  const testing::ScopedSetting printer("DUVO_PRINTER", path);
  Script script;
  EnterSimulation(script.login());
  script.line("type lprint").line("key Enter").wait(1);
  ::testing::internal::CaptureStderr();
  const Session session = RunDuvoRecorded(script.text());
  // Standard error says which printer was tried and why it failed.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "An error has occured...\nPlease Try restarting Duvo.\nduvo: the printer " + path +
                ", named by DUVO_PRINTER, cannot be opened (No such file or directory)\n");

  const Screen& last = session.screens.back().second;
  EXPECT_EQ(last.mode, 8);
  const std::vector<std::string> rows = {">lprint", "Make sure to have a printer conected!",
                                         "An error has occured...", "Please Try restarting Duvo."};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(ScreenRowTrimmed(last, static_cast<int>(i) + 6), rows[i]) << "row " << i + 6;
  }
}

TEST(MsxBasicFlow, RoundTripsDoNotDeepenTheStack) {
  constexpr int kTrips = 20;
  Script script;
  script.login();
  for (int trip = 0; trip < kTrips; ++trip) {
    EnterSimulation(script).line("type Quit").line("key Enter").wait(0.5);
  }
  script.line(std::string(testing::kQuitScript));

  // The deepest the program stands in any wait of each visit, read from the
  // address of a local of the host's wait.
  std::vector<std::uintptr_t> deepest;
  int last_mode = -1;
  testing::Recorders recorders;
  recorders.on_wait = [&](double) {
    const int mode = CurrentScreen().mode;
    if (mode == 8) {
      volatile char marker = 0;
      const auto address = reinterpret_cast<std::uintptr_t>(&marker);
      if (last_mode != 8) deepest.push_back(address);
      deepest.back() = std::min(deepest.back(), address);
    }
    last_mode = mode;
  };
  const Session session = RunDuvoRecorded(script.text(), std::move(recorders));

  ASSERT_EQ(deepest.size(), static_cast<std::size_t>(kTrips));
  for (int trip = 1; trip < kTrips; ++trip) {
    EXPECT_EQ(deepest[static_cast<std::size_t>(trip)], deepest[0]) << "visit " << trip + 1;
  }
  EXPECT_TRUE(ShowsHeaderFrame(session.ShownAt(script.seconds())));
}

}  // namespace
}  // namespace duvo
