// The terminal host against a terminal of the test's own on a
// pseudo-terminal, which answers the host's questions as a terminal would
// (one that speaks the kitty keyboard protocol, one that does not, one that
// answers nothing), sends keys in the protocol's forms, and reads all that
// the host writes. tmux speaks no such protocol; this terminal does.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using duvo::testing::FileContents;
using duvo::testing::MakeTemporaryFolder;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class FakeTerminal {
 public:
  enum class Answers { KittyProtocol, AttributesOnly, Nothing };

  FakeTerminal(const fs::path& folder, const std::vector<std::string>& arguments, Answers answers)
      : answers_(answers) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("COLORTERM");
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::vector<char*> words;
      std::string program = DUVO_PROBE;
      words.push_back(program.data());
      std::vector<std::string> copies = arguments;
      for (std::string& word : copies) words.push_back(word.data());
      words.push_back(nullptr);
      execv(program.c_str(), words.data());
      _exit(127);
    }
  }
  ~FakeTerminal() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }
  int pushedFlags() const { return static_cast<int>(stack_.size()); }
  int questions() const { return questions_; }

  void send(const std::string& bytes) {
    if (write(terminal_, bytes.data(), bytes.size()) < 0) ADD_FAILURE() << "write to the host";
  }

  // Whether the device's attributes are answered: withheld ones are
  // answered all at once when they no longer are.
  void withholdAnswers(bool withhold) {
    withhold_ = withhold;
    if (!withhold) {
      for (; withheld_ > 0; --withheld_) send("\x1b[?62;22c");
    }
  }

  // Reads, and answers what the host asks, until ready says so or the
  // time is up; false then.
  bool pumpUntil(const std::function<bool()>& ready, double seconds) {
    const double end = Seconds() + seconds;
    for (;;) {
      if (ready()) return true;
      const double left = end - Seconds();
      if (left <= 0) return false;
      pollfd from{terminal_, POLLIN, 0};
      if (poll(&from, 1, static_cast<int>(std::min(left, 0.05) * 1000) + 1) > 0) {
        char bytes[4096];
        const ssize_t count = read(terminal_, bytes, sizeof bytes);
        if (count > 0) {
          output_.append(bytes, static_cast<std::size_t>(count));
          answer();
        }
      }
      if (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
      }
    }
  }
  bool pumpFor(double seconds) {
    return pumpUntil([] { return false; }, seconds);
  }
  bool waitForEnd(double seconds = 10) {
    return pumpUntil([&] { return status_.has_value(); }, seconds);
  }
  std::optional<int> status() const { return status_; }

 private:
  // The host's questions and requests in what came since the last look.
  void answer() {
    for (;;) {
      const std::size_t start = output_.find("\x1b[", scanned_);
      if (start == std::string::npos) {
        scanned_ = output_.size();
        return;
      }
      std::size_t end = start + 2;
      while (end < output_.size() && (output_[end] < 0x40 || output_[end] > 0x7E)) ++end;
      if (end >= output_.size()) {
        scanned_ = start;
        return;
      }
      scanned_ = end + 1;
      const std::string parameters = output_.substr(start + 2, end - start - 2);
      const char final_byte = output_[end];
      if (final_byte == 'c' && (parameters.empty() || parameters == "0")) {
        ++questions_;
        if (answers_ == Answers::Nothing) continue;
        if (withhold_) {
          ++withheld_;
        } else {
          send("\x1b[?62;22c");
        }
      } else if (final_byte == 'u' && answers_ == Answers::KittyProtocol) {
        if (parameters == "?") {
          send("\x1b[?" + std::to_string(stack_.empty() ? 0 : stack_.back()) + "u");
        } else if (!parameters.empty() && parameters[0] == '>') {
          stack_.push_back(std::stoi(parameters.substr(1)));
        } else if (!parameters.empty() && parameters[0] == '<') {
          const int count = parameters.size() > 1 ? std::stoi(parameters.substr(1)) : 1;
          for (int i = 0; i < count && !stack_.empty(); ++i) stack_.pop_back();
        }
      }
    }
  }

  Answers answers_;
  pid_t pid_ = -1;
  int terminal_ = -1;
  std::string output_;
  std::size_t scanned_ = 0;
  std::vector<int> stack_;
  int questions_ = 0;
  bool withhold_ = false;
  int withheld_ = 0;
  std::optional<int> status_;
};

class TerminalProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTemporaryFolder(); }

  std::string events() const {
    std::string text;
    std::istringstream lines(FileContents(folder_ / "events.txt"));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t kind = line.find(' ');
      if (kind != std::string::npos) text += line.substr(kind + 1) + "; ";
    }
    return text;
  }

  bool shown() const { return FileContents(folder_ / "events.txt").starts_with("shown"); }

  fs::path folder_;
};

TEST_F(TerminalProtocolTest, AKittyTerminalSendsPressesAndReleasesWhileTheMachineRuns) {
  FakeTerminal terminal(folder_, {"machine-keys"}, FakeTerminal::Answers::KittyProtocol);
  ASSERT_TRUE(terminal.pumpUntil([&] { return terminal.pushedFlags() == 1 && shown(); }, 10))
      << terminal.output().size() << " bytes";
  EXPECT_NE(terminal.output().find("\x1b[>15u"), std::string::npos);
  // a, then A: Shift down, a down (the shifted key A), a up, Shift up;
  // F12 down and up.
  terminal.send(
      "\x1b[97u\x1b[97;1:2u\x1b[97;1:3u"
      "\x1b[57441;2u\x1b[97:65;2u\x1b[97;2:3u\x1b[57441;1:3u"
      "\x1b[24~\x1b[24;1:3~");
  ASSERT_TRUE(
      terminal.pumpUntil([&] { return terminal.output().find("back") != std::string::npos; }, 10));
  EXPECT_EQ(events(),
            "press 0 30; key 97 30; key 97 30; release 0 30; "
            "press 0 42; press 0 30; key 65 30; release 0 30; release 0 42; "
            "press 0 134; key 0 134; ");
  // Given back as it was once the PC's screen is shown again. F12's
  // release, which came after, reached the PC's side as no key.
  EXPECT_EQ(terminal.pushedFlags(), 0);
  terminal.pumpFor(0.3);
  EXPECT_FALSE(terminal.status().has_value());
  terminal.send("\r");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.status(), 0);
  EXPECT_EQ(terminal.pushedFlags(), 0);
}

// An ending signal while the machine runs gives the terminal back with its
// keyboard's flags popped, before it leaves the alternate screen, whose
// flags they are.
TEST_F(TerminalProtocolTest, ASignalPopsTheFlagsBeforeTheScreenIsLeft) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal_number);
    FakeTerminal terminal(folder_, {"machine-keys"}, FakeTerminal::Answers::KittyProtocol);
    ASSERT_TRUE(terminal.pumpUntil([&] { return terminal.pushedFlags() == 1 && shown(); }, 10));
    const std::size_t before = terminal.output().size();
    kill(terminal.pid(), signal_number);
    ASSERT_TRUE(terminal.waitForEnd());
    EXPECT_EQ(terminal.status(), 128 + signal_number);
    EXPECT_EQ(terminal.pushedFlags(), 0);
    const std::string after = terminal.output().substr(before);
    const std::size_t pop = after.find("\x1b[<u"), leave = after.find("\x1b[?1049l");
    ASSERT_NE(pop, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(pop, leave);
  }
}

// A terminal that answers only the device's attributes speaks no kitty
// protocol: nothing is pushed, and its keys are held for their hold time.
// One that answers nothing is asked once, and the machine runs all the same.
TEST_F(TerminalProtocolTest, OtherTerminalsAreAskedAndLeftAsTheyAre) {
  for (const auto answers :
       {FakeTerminal::Answers::AttributesOnly, FakeTerminal::Answers::Nothing}) {
    SCOPED_TRACE(answers == FakeTerminal::Answers::Nothing ? "answers nothing"
                                                           : "answers the attributes");
    fs::remove(folder_ / "events.txt");
    FakeTerminal terminal(folder_, {"machine-keys"}, answers);
    ASSERT_TRUE(terminal.pumpUntil([&] { return shown(); }, 10));
    terminal.send("b");
    ASSERT_TRUE(
        terminal.pumpUntil([&] { return events().find("release") != std::string::npos; }, 5));
    terminal.send("\x1b[24~");
    ASSERT_TRUE(terminal.pumpUntil(
        [&] { return terminal.output().find("back") != std::string::npos; }, 10));
    EXPECT_EQ(events(), "press 0 48; key 98 48; release 0 48; press 0 134; key 0 134; ");
    EXPECT_EQ(terminal.output().find("\x1b[>"), std::string::npos);
    if (answers == FakeTerminal::Answers::Nothing) {
      EXPECT_EQ(terminal.questions(), 1);
    }
    terminal.send("\r");
    ASSERT_TRUE(terminal.waitForEnd());
    EXPECT_EQ(terminal.status(), 0);
  }
}

// The machine's frames wait for the terminal: while it has not answered the
// question after the last frame, nothing more is sent; its answer brings the
// newest frame.
TEST_F(TerminalProtocolTest, FramesWaitForTheTerminalToTakeTheLastOne) {
  const fs::path cartridge = fs::path(DUVO_MSX_CARTRIDGE_DIR) / "machine_sprites_forever.rom";
  if (!fs::exists(cartridge)) GTEST_SKIP() << "the test cartridges were not assembled (pasmo)";
  if (!fs::exists("/usr/share/cbios/cbios_main_msx1.rom")) GTEST_SKIP() << "no C-BIOS (cbios)";
  fs::copy_file(cartridge, folder_ / "SPRITES.ROM");
  FakeTerminal terminal(folder_, {"machine", "SPRITES.ROM"}, FakeTerminal::Answers::AttributesOnly);
  // Past C-BIOS's logo, the sprites move every frame.
  terminal.pumpFor(5);
  const int questions = terminal.questions();
  terminal.pumpFor(1);
  EXPECT_GT(terminal.questions() - questions, 25) << "frames a second, answered at once";

  terminal.withholdAnswers(true);
  terminal.pumpFor(0.1);
  const std::size_t waiting = terminal.output().size();
  terminal.pumpFor(0.5);
  EXPECT_EQ(terminal.output().size(), waiting) << "sent while the last frame was not taken";
  terminal.withholdAnswers(false);
  EXPECT_TRUE(terminal.pumpUntil([&] { return terminal.output().size() > waiting; }, 0.5));
  terminal.send("\x1b[24~");
  ASSERT_TRUE(
      terminal.pumpUntil([&] { return terminal.output().find("back") != std::string::npos; }, 10));
  terminal.send("\r");
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.status(), 0);
}

}  // namespace
