#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/internal/screen.h"
#include "shell/prompt_loop.h"
#include "shell/splash_file.h"
#include "tests/shell/shell_session.h"
#include "tests/support/recording_host.h"

namespace duvo::testing {
namespace {

const std::string kTitleBar = "Duvo" + std::string(72, ' ') + "0.29";
const std::string kFullBar = "Loading Main Code: [" + std::string(15, '.') + "]";

struct BootMoment {
  double at_seconds;
  int row;
  std::string expected;
};

TEST(StartUp, BootLinesAppearOnTheirRowsAtTheirTimes) {
  const BootMoment moments[] = {
      {0.5, 1, kTitleBar},
      {0.5, 2, Row("Loading Main Code: [....")},
      {0.5, 3, Row("")},
      {1.5, 2, Row("Loading Main Code: [........")},
      {2.5, 2, Row(kFullBar)},
      {2.5, 3, Row("")},
      {3.5, 3, Row("Loading Secundary Code")},
      {4.5, 4, Row("Loading Addicional GUI")},
      {5.5, 5, Row("Loading Keyboard Rotines")},
      {6.5, 6, Row("Preparing Screen")},
      {7.5, 7, Row("Passing Through Rotines of Engine")},
      {8.5, 8, Row("Loading MSX.ROM")},
      {11.9, 9, Row("")},
      {12.1, 9, Row("Initializing Emu!")},
      {13.5, 1, kTitleBar},
      {13.5, 2, Row(kFullBar)},
      {13.5, 9, Row("Initializing Emu!")},
  };
  std::string script;
  double clock = 0;
  for (std::size_t i = 0; i < std::size(moments); ++i) {
    if (moments[i].at_seconds > clock) {
      script += "wait " + std::to_string(moments[i].at_seconds - clock) + "\n";
      clock = moments[i].at_seconds;
    }
    script += "text at" + std::to_string(i) + ".txt\n";
  }
  const auto run = RunHeadless(script, RunDuvo, FolderWithSplash());
  for (std::size_t i = 0; i < std::size(moments); ++i) {
    const auto& moment = moments[i];
    EXPECT_EQ(RowOf(run.rows("at" + std::to_string(i) + ".txt"), moment.row), moment.expected)
        << "row " << moment.row << " at " << moment.at_seconds << " s";
  }
}

TEST(StartUp, SplashPictureFollowsFourteenSecondsOfBootLines) {
  // The text screen is 80 columns wide, the picture's screen 40.
  const auto run = RunHeadless("wait 13.9\ntext before.txt\nwait 0.2\ntext after.txt\n", RunDuvo,
                               FolderWithSplash());
  EXPECT_EQ(RowOf(run.rows("before.txt"), 1), kTitleBar);
  EXPECT_EQ(RowOf(run.rows("after.txt"), 1).size(), 40u);
}

TEST(StartUp, AWaitOfAnyLengthAtTheSplashPictureTakesAFewWaitsOfTheHost) {
  int waits = 0;
  Recorders count_waits;
  count_waits.on_wait = [&](double) {
    // A poll loop that spins would take a trillion of them.
    if (++waits > 10000) throw std::runtime_error("the splash picture's poll loop spins");
  };
  const auto run = RunRecorded(
      "wait 15\ntext splash.txt\nwait 1e12\ntext later.txt\nkey Space\nwait 0.7\n"
      "text welcome.txt\n",
      RunDuvo, count_waits, FolderWithSplash());
  EXPECT_EQ(run.exit_status, 3);  // the name question outlasts the script
  EXPECT_EQ(RowOf(run.rows("splash.txt"), 1).size(), 40u);
  EXPECT_EQ(run.rows("later.txt"), run.rows("splash.txt"));
  EXPECT_EQ(RowOf(run.rows("welcome.txt"), 20), Row("Insert Username:? "));
  EXPECT_LT(waits, 100);
}

TEST(StartUp, KeyDuringBootPauseShortensItAndEndsTheSplashPicture) {
  // The key ends the first pause at 0.3 s, so the second line is written
  // then; the splash picture takes the buffered key at once, 0.7 s early.
  const auto run = RunHeadless(
      "wait 0.3\nkey Space\nwait 0.2\ntext early.txt\nwait 13.0\n"
      "text welcome.txt\n",
      RunDuvo, FolderWithSplash());
  EXPECT_EQ(RowOf(run.rows("early.txt"), 2), Row("Loading Main Code: [........"));
  const auto welcome = run.rows("welcome.txt");
  EXPECT_EQ(RowOf(welcome, 2),
            Row("-----                          D u v o                                 -----"));
  EXPECT_EQ(RowOf(welcome, 6),
            Row("-----  Welcome to Duvo 0.29                                            -----"));
  EXPECT_EQ(RowOf(welcome, 20), Row("Insert Username:? "));
}

struct NameCase {
  const char* label;
  std::string typed;
  std::string header_name;
  std::string user_line;
};
void PrintTo(const NameCase& value, std::ostream* out) {
  *out << value.label;
}

class UserNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(UserNameTest, ReachesTheUserLineAndTheHeader) {
  const auto& name = GetParam();
  // The start-up alone, held after its last line so that it can be seen.
  const auto run = RunHeadless(
      LoginScript(name.typed) +
          "text login.txt\nkey Enter\nwait 0.5\n"
          "text prompt.txt\n" +
          std::string(kQuitScript),
      [] {
        StartUp();
        WaitSeconds(0);
        PromptLoop();
      },
      FolderWithSplash());
  EXPECT_EQ(run.exit_status, 0);
  const auto login = run.rows("login.txt");
  const int user_row = FindRow(login, "User:");
  ASSERT_NE(user_row, 0);
  EXPECT_EQ(RowOf(login, user_row), Row(name.user_line));
  EXPECT_EQ(RowOf(login, user_row + 1), Row("Instructions : Press F1 get help."));
  EXPECT_EQ(RowOf(login, user_row + 2), Row("HAVE FUN!"));
  EXPECT_EQ(RowOf(run.rows("prompt.txt"), 2), Row(" u  Username: " + name.header_name));
}

// The name is entered at 15.2 s past noon on the test clock.
INSTANTIATE_TEST_SUITE_P(StartUp, UserNameTest,
                         ::testing::Values(NameCase{"Typed", "Tester", "Tester",
                                                    "User:Tester logged @ 12:00:15 of 09-29-1999"},
                                           NameCase{"Empty", "", "Anonymous User",
                                                    "User: logged @ 12:00:15 of 09-29-1999"},
                                           NameCase{
                                               "BlanksAround", "  Ann Lee   ", "Ann Lee",
                                               "User:Ann Lee logged @ 12:00:15 of 09-29-1999"}),
                         [](const auto& info) { return std::string(info.param.label); });

std::string ScreenCharacters() {
  std::string text;
  for (const auto& cell : CurrentScreen().cells) text += static_cast<char>(cell.character);
  return text;
}

TEST(StartUp, MissingSplashFileIsRefusedAndCreatesNothing) {
  const auto folder = MakeTemporaryFolder();
  ::testing::internal::CaptureStderr();
  const auto run = RunHeadless("wait 20\nkey Space\nwait 1\n", RunDuvo, folder);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  const std::string text = ScreenCharacters();
  EXPECT_NE(text.find("Not a GIF87a file."), std::string::npos);
  EXPECT_EQ(text.find("Welcome to Duvo"), std::string::npos);
  // One line that names the file and every folder looked in.
  const auto here = RunningExecutable().parent_path();
  EXPECT_EQ(errors, "duvo: no splash picture duvo.drv in " +
                        std::filesystem::canonical(folder).string() + ", " +
                        (here / "../share/duvo").lexically_normal().string() + ", " +
                        here.string() + "\n");
}

TEST(StartUp, RefusedSplashFileSaysWhichFileAndWhy) {
  const auto folder = MakeTemporaryFolder();
  std::ofstream(folder / "duvo.drv") << "GIF89a";
  ::testing::internal::CaptureStderr();
  const auto run = RunHeadless("wait 20\nkey Space\nwait 1\n", RunDuvo, folder);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(ScreenCharacters().find("Not a GIF87a file."), std::string::npos);
  // Only the file that was read: no folder after it was looked in.
  EXPECT_EQ(errors, "duvo: splash picture " +
                        (std::filesystem::canonical(folder) / "duvo.drv").string() +
                        " refused (Not a GIF87a file.)\n");
}

}  // namespace
}  // namespace duvo::testing
