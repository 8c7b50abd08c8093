#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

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

int CallLaunch(std::vector<std::string> arguments, const std::function<void()>& program,
               const ProgramDescription& description = {}) {
  arguments.insert(arguments.begin(), "duvo");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return Launch(static_cast<int>(arguments.size()), argv.data(), program, description);
}

LaunchResult RunLaunch(std::vector<std::string> arguments, const std::function<void()>& program,
                       const ProgramDescription& description = {}) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  LaunchResult result;
  result.status = CallLaunch(std::move(arguments), program, description);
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
  const ProgramDescription description{"SUMMARY LINE\n",
                                       "  PROGRAM_SETTING  its meaning\n",
                                       "  where.file is looked for here\n",
                                       "  0       PROGRAM STATUS\n",
                                       "Report faults to <maker>.\n",
                                       "Copyright line.\nWarranty line.\n"};
  const LaunchResult version = RunLaunch({"--version"}, program, description);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "duvo 0.29\nCopyright line.\nWarranty line.\n");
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
      "\n\nReport faults to <maker>.\n",
  };
  std::size_t from = 0;
  for (const std::string& part : in_order) {
    const std::size_t at = help.out.find(part, from);
    EXPECT_NE(at, std::string::npos) << part << " (in order) in\n" << help.out;
    if (at != std::string::npos) from = at + part.size();
  }
  EXPECT_TRUE(help.out.ends_with("Report faults to <maker>.\n")) << help.out;
  EXPECT_EQ(RunLaunch({"-h"}, program, description).out, help.out);
  EXPECT_FALSE(ran);
}

// Standard output swapped for another descriptor (or none) while Launch runs.
LaunchResult RunLaunchWritingTo(int descriptor, const std::vector<std::string>& arguments) {
  // Stderr's capture first: it opens a file, which must not take the place
  // of a closed standard output.
  ::testing::internal::CaptureStderr();
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  if (descriptor >= 0) {
    dup2(descriptor, STDOUT_FILENO);
  } else {
    close(STDOUT_FILENO);
  }
  LaunchResult result;
  result.status = CallLaunch(arguments, [] {});
  dup2(saved, STDOUT_FILENO);
  close(saved);
  result.err = ::testing::internal::GetCapturedStderr();
  return result;
}

TEST(LaunchTest, AnAnswerThatCannotBeWrittenEndsWithStatusTwo) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  struct Target {
    const char* name;
    int descriptor;  // -1: standard output closed
    std::string message;
  };
  for (const Target& target : {
           Target{"a full device", full, "No space left on device"},
           Target{"no standard output", -1, "Bad file descriptor"},
       }) {
    for (const char* option : {"--help", "--version"}) {
      const LaunchResult result = RunLaunchWritingTo(target.descriptor, {option});
      EXPECT_EQ(result.status, 2) << target.name << " " << option;
      EXPECT_EQ(result.err, "duvo: write error on standard output: " + target.message + "\n")
          << target.name << " " << option;
    }
  }
  close(full);
}

TEST(LaunchTest, DoubleDashEndsTheOptions) {
  const std::string script = WriteScript("wait 1\n");
  bool ran = false;
  const LaunchResult result =
      RunLaunch({"--headless", "--script", script, "--"}, [&] { ran = true; });
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(ran);
  // What follows it is no option, even when it looks like one.
  EXPECT_EQ(RunLaunch({"--", "--help"}, [] {}).err,
            "duvo: unexpected operand --help\nTry 'duvo --help' for more information.\n");
}

TEST(LaunchTest, RefusesABadCommandLineWithStatusTwo) {
  const std::string bad_script = WriteScript("wait 1\nkey Enter\npush x\n");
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
      {{"ROM.ROM"}, "duvo: unexpected operand ROM.ROM\n"},
      {{"-"}, "duvo: unexpected operand -\n"},
      {{"--mute", "--", "x"}, "duvo: unexpected operand x\n"},
      {{"---"}, "duvo: unknown option ---\n"},
      {{"--headless", "--script", "/no/such/script"},
       "duvo: cannot read the script /no/such/script: No such file or directory\n"},
      {{"--headless", "--script", bad_script},
       "duvo: " + bad_script + ":3: unknown command: push x\n"},
  };
  for (const Refused& refused : cases) {
    bool ran = false;
    const LaunchResult result = RunLaunch(refused.arguments, [&] { ran = true; });
    EXPECT_EQ(result.status, 2) << refused.message;
    EXPECT_EQ(result.err, refused.message + "Try 'duvo --help' for more information.\n");
    EXPECT_FALSE(ran) << refused.message;
  }
}

TEST(LaunchTest, RefusesAScriptThatIsNoSaneFileBeforeTheRun) {
  const auto folder = testing::MakeTemporaryFolder();
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it to read would wait
  const std::string large = (folder / "large.script").string();
  std::ofstream(large) << std::string(1024 * 1024, '#') << "\n";  // one byte over 1 MB
  struct Refused {
    std::string path;
    std::string reason;
  };
  for (const Refused& refused : {
           Refused{folder.string(), "not a regular file"},
           Refused{"/dev/zero", "not a regular file"},
           Refused{fifo, "not a regular file"},
           Refused{large, "larger than 1 MB"},
       }) {
    bool ran = false;
    const LaunchResult result =
        RunLaunch({"--headless", "--script", refused.path}, [&] { ran = true; });
    EXPECT_EQ(result.status, 2) << refused.path;
    EXPECT_EQ(result.err, "duvo: cannot read the script " + refused.path + ": " + refused.reason +
                              "\nTry 'duvo --help' for more information.\n");
    EXPECT_FALSE(ran) << refused.path;
  }
  // Exactly 1 MB is still a script.
  std::ofstream(large, std::ios::trunc) << std::string(1024 * 1024 - 1, '#') << "\n";
  EXPECT_EQ(RunLaunch({"--headless", "--script", large}, [] { EndProgram(4); }).status, 4);
}

TEST(LaunchTest, RefusesARecordingThatCannotBeWrittenBeforeTheRun) {
  const auto folder = testing::MakeTemporaryFolder();
  const std::string script = WriteScript("wait 1\n");
  for (const std::string& target :
       {(folder / "no such folder" / "out.wav").string(), folder.string()}) {
    bool ran = false;
    const LaunchResult result = RunLaunch(
        {"--headless", "--script", script, "--record-audio", target}, [&] { ran = true; });
    EXPECT_EQ(result.status, 2) << target;
    EXPECT_TRUE(result.err.starts_with("duvo: cannot write " + target + ": ")) << result.err;
    EXPECT_FALSE(ran) << target;
  }
}

// Screenshots, text dumps and recordings: a capture that fails leaves its
// target as it was, reports it, and the run ends with status 2.
class CaptureTest : public ::testing::Test {
 protected:
  struct Kind {
    const char* name;
    std::vector<std::string> arguments;  // with TARGET for the target's path
    std::string script;
  };

  static std::vector<Kind> Kinds() {
    return {{"screenshot", {}, "wait 1\nscreenshot TARGET\n"},
            {"text", {}, "wait 1\ntext TARGET\n"},
            {"recording", {"--record-audio", "TARGET"}, "wait 1\n"}};
  }

  LaunchResult RunCapture(const Kind& kind, const std::string& target) {
    std::string script = kind.script;
    if (const auto at = script.find("TARGET"); at != std::string::npos) {
      script.replace(at, 6, target);
    }
    std::vector<std::string> arguments = {"--headless", "--script", WriteScript(script)};
    for (const std::string& argument : kind.arguments) {
      arguments.push_back(argument == "TARGET" ? target : argument);
    }
    return RunLaunch(arguments, [] {
      WriteText("Ready");
      WaitSeconds(2);
    });
  }

  const std::filesystem::path folder = testing::MakeTemporaryFolder();
};

TEST_F(CaptureTest, ADeviceThatTakesNothingIsWrittenDirectlyAndStays) {
  const std::string device = (folder / "full").string();
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  for (const Kind& kind : Kinds()) {
    const LaunchResult result = RunCapture(kind, device);
    EXPECT_EQ(result.status, 2) << kind.name;
    EXPECT_NE(result.err.find("duvo: cannot write " + device), std::string::npos)
        << kind.name << ": " << result.err;
    struct stat status {};
    ASSERT_EQ(lstat(device.c_str(), &status), 0) << kind.name << ": the device node is gone";
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << kind.name;
  }
}

TEST_F(CaptureTest, AFileThatCannotBeWrittenWholeKeepsWhatItHad) {
  const std::string target = (folder / "capture").string();
  // Room for the messages, not for any capture.
  constexpr rlim_t kMaxFileBytes = 300;
  for (const Kind& kind : Kinds()) {
    std::ofstream(target, std::ios::trunc) << "earlier";
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limited = before;
    limited.rlim_cur = kMaxFileBytes;
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const LaunchResult result = RunCapture(kind, target);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_EQ(result.status, 2) << kind.name;
    EXPECT_NE(result.err.find("duvo: cannot write " + target), std::string::npos)
        << kind.name << ": " << result.err;
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier") << kind.name;
    // Nothing half-written is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"capture"}) << kind.name;
  }
}

TEST_F(CaptureTest, AWrittenCaptureReplacesTheFileAndLeavesNothingBeside) {
  const std::string target = (folder / "capture").string();
  for (const Kind& kind : Kinds()) {
    std::ofstream(target, std::ios::trunc) << "earlier";
    const LaunchResult result = RunCapture(kind, target);
    EXPECT_EQ(result.status, 0) << kind.name << ": " << result.err;
    EXPECT_EQ(result.err, "") << kind.name;
    EXPECT_GT(std::filesystem::file_size(target), 100u) << kind.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << kind.name;
  }
}

// The longest names a folder takes are names a capture can have.
TEST_F(CaptureTest, NamesUpToTheLongestAFolderTakesAreWritten) {
  for (const std::size_t length : {248u, 255u}) {
    for (const Kind& kind : Kinds()) {
      const std::string target = (folder / std::string(length, 'n')).string();
      const LaunchResult result = RunCapture(kind, target);
      EXPECT_EQ(result.status, 0) << kind.name << " " << length << ": " << result.err;
      std::error_code missing;
      EXPECT_GT(std::filesystem::file_size(target, missing), 100u) << kind.name << " " << length;
      std::filesystem::remove(target, missing);
      EXPECT_TRUE(std::filesystem::is_empty(folder)) << kind.name << " " << length;
    }
  }
}

TEST_F(CaptureTest, AFifoAndALinkAreWrittenThroughAndStay) {
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = (folder / "link").string();
  std::filesystem::create_symlink("real", link);
  for (const Kind& kind : Kinds()) {
    // A reader that is there from the start, and a writer held open so that
    // the reader sees the end only when the test lets go.
    const int reading = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int holding = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    fcntl(reading, F_SETFL, fcntl(reading, F_GETFL) & ~O_NONBLOCK);
    std::string through_fifo;
    std::thread reader([&] {
      char buffer[4096];
      for (ssize_t count; (count = read(reading, buffer, sizeof buffer)) > 0;) {
        through_fifo.append(buffer, static_cast<std::size_t>(count));
      }
    });
    const LaunchResult to_fifo = RunCapture(kind, fifo);
    close(holding);
    reader.join();
    close(reading);
    EXPECT_EQ(to_fifo.status, 0) << kind.name << ": " << to_fifo.err;
    EXPECT_GT(through_fifo.size(), 100u) << kind.name;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << kind.name;

    std::filesystem::remove(folder / "real");
    const LaunchResult to_link = RunCapture(kind, link);
    EXPECT_EQ(to_link.status, 0) << kind.name << ": " << to_link.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << kind.name;
    EXPECT_GT(std::filesystem::file_size(folder / "real"), 100u) << kind.name;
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
