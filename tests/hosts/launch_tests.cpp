#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/console.h"
#include "platform/hosts/hosts.h"
#include "tests/support/headless_run.h"
#include "tests/support/scoped_setting.h"

namespace duvo {
namespace {

struct LaunchResult {
  int status = 0;
  std::string out, err;
};

LaunchResult RunLaunch(std::vector<std::string> arguments, const std::function<void()>& program,
                       const ProgramDescription& description = {}) {
  arguments.insert(arguments.begin(), "duvo");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  LaunchResult result;
  result.status = Launch(static_cast<int>(arguments.size()), argv.data(), program, description);
  result.out = ::testing::internal::GetCapturedStdout();
  result.err = ::testing::internal::GetCapturedStderr();
  return result;
}

std::string WriteScript(const std::string& text) {
  const auto path = testing::MakeTemporaryFolder() / "run.script";
  std::ofstream(path) << text;
  return path.string();
}

TEST(LaunchTest, AnswersHelpAndVersionWithoutRunning) {
  bool ran = false;
  const auto program = [&] { ran = true; };
  const LaunchResult version = RunLaunch({"--version"}, program);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "duvo 0.29\n");
  const ProgramDescription description{"SUMMARY LINE\n", "  PROGRAM_SETTING  its meaning\n",
                                       "  where.file is looked for here\n",
                                       "  0       PROGRAM STATUS\n"};
  const LaunchResult help = RunLaunch({"--help"}, program, description);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: duvo [OPTION]...\nSUMMARY LINE\n")) << help.out;
  // Every option, the program's own texts where they belong, every status.
  const std::vector<std::string> in_order = {
      "Options:",
      "--terminal",
      "--scale N",
      "--fullscreen",
      "--mute",
      "--record-audio FILE.wav",
      "--capture-dir DIR",
      "--headless --script FILE",
      "-h, --help",
      "--version",
      "Settings",
      "PROGRAM_SETTING",
      "DUVO_PRINTER",
      "Files:",
      "where.file",
      "Exit status:",
      "PROGRAM STATUS",
      "\n  2 ",
      "\n  3 ",
      "\n  128+N ",
  };
  std::size_t from = 0;
  for (const std::string& part : in_order) {
    const std::size_t at = help.out.find(part, from);
    EXPECT_NE(at, std::string::npos) << part << " (in order) in\n" << help.out;
    if (at != std::string::npos) from = at + part.size();
  }
  EXPECT_EQ(RunLaunch({"-h"}, program, description).out, help.out);
  EXPECT_FALSE(ran);
}

TEST(LaunchTest, RefusesABadCommandLineWithStatusTwo) {
  const std::string bad_script = WriteScript("wait 1\nkey Enter\npress x\n");
  struct Refused {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Refused> cases = {
      {{"--headless"}, "duvo: --headless needs --script FILE\n"},
      {{"--script", bad_script}, "duvo: --script needs --headless\n"},
      {{"--headless", "--terminal", "--script", bad_script},
       "duvo: --headless and --terminal exclude each other\n"},
      {{"--scale", "0"}, "duvo: --scale needs a whole number from 1 to 16\n"},
      {{"--scale=2x"}, "duvo: --scale needs a whole number from 1 to 16\n"},
      {{"--scale"}, "duvo: --scale needs a value\n"},
      {{"--capture-dir"}, "duvo: --capture-dir needs a value\n"},
      {{"--mute=yes"}, "duvo: --mute takes no value\n"},
      {{"--frobnicate"}, "duvo: unknown option --frobnicate\n"},
      {{"-x"}, "duvo: unknown option -x\n"},
      {{"--headless", "--script", "/no/such/script"},
       "duvo: cannot read the script /no/such/script\n"},
      {{"--headless", "--script", bad_script},
       "duvo: " + bad_script + ":3: unknown command: press x\n"},
  };
  for (const Refused& refused : cases) {
    bool ran = false;
    const LaunchResult result = RunLaunch(refused.arguments, [&] { ran = true; });
    EXPECT_EQ(result.status, 2) << refused.message;
    EXPECT_EQ(result.err, refused.message + "Try 'duvo --help' for more information.\n");
    EXPECT_FALSE(ran) << refused.message;
  }
}

TEST(LaunchTest, RunsAScriptOnTheHeadlessHost) {
  const auto folder = testing::MakeTemporaryFolder();
  const std::string script =
      WriteScript("wait 1\ntext " + (folder / "out.txt").string() + "\ntype ok\nkey Enter\n");
  std::string answer;
  const LaunchResult result = RunLaunch({"--headless", "--script=" + script}, [&] {
    WriteText("Ready");
    answer = ReadLine("", false);
    EndProgram(5);
  });
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(answer, "ok");
  std::ifstream dump(folder / "out.txt");
  std::string first_row;
  std::getline(dump, first_row);
  EXPECT_EQ(first_row, "Ready" + std::string(75, ' '));
}

TEST(LaunchTest, SaysSoWhenThereIsNoDisplayAndNoTerminal) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "run from a terminal";
  bool ran = false;
  LaunchResult result;
  {
    const testing::ScopedSetting display("DISPLAY", std::nullopt);
    const testing::ScopedSetting wayland("WAYLAND_DISPLAY", std::nullopt);
    const testing::ScopedSetting video("SDL_VIDEODRIVER", std::nullopt);
    result = RunLaunch({}, [&] { ran = true; });
  }
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "duvo: no display and no terminal to run in\n");
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace duvo
