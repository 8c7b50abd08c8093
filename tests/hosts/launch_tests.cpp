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

LaunchResult RunLaunch(std::vector<std::string> arguments, const std::function<void()>& program) {
  arguments.insert(arguments.begin(), "duvo");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  LaunchResult result;
  result.status = Launch(static_cast<int>(arguments.size()), argv.data(), program);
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
  const LaunchResult help = RunLaunch({"--help"}, program);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless --script FILE"), std::string::npos);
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
      {{"--mute=yes"}, "duvo: --mute takes no value\n"},
      {{"--frobnicate"}, "duvo: unknown option --frobnicate\n"},
      {{"--headless", "--script", "/no/such/script"},
       "duvo: cannot read the script /no/such/script\n"},
      {{"--headless", "--script", bad_script},
       "duvo: " + bad_script + ":3: unknown command: press x\n"},
  };
  for (const Refused& refused : cases) {
    bool ran = false;
    const LaunchResult result = RunLaunch(refused.arguments, [&] { ran = true; });
    EXPECT_EQ(result.status, 2) << refused.message;
    EXPECT_EQ(result.err, refused.message);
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
