// The default way a host runs an outside program, as system(3) does: the
// caller ignores SIGINT and SIGQUIT meanwhile, the program has them at their
// defaults, and its status comes back as a shell reports it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tests/support/null_host.h"

namespace duvo {
namespace {

// The program's ignored signals (SigIgn, hexadecimal) masked to SIGINT (bit
// 1) and SIGQUIT (bit 2), as its exit status.
constexpr const char* kIgnoredInterrupts =
    "exit $(( 0x$(sed -n 's/^SigIgn:\t*//p' /proc/$$/status) & 6 ))";

// Each case runs in a child of the test whose SIGINT and SIGQUIT are at their
// defaults, as Duvo's are: a signal that reached it would end it.
TEST(OutsideProgramTest, RunsAsSystemDoes) {
  struct Case {
    const char* what;
    std::string command;
    std::optional<int> status;
  };
  const Case cases[] = {
      {"its interrupts at their defaults", kIgnoredInterrupts, 0},
      {"interrupts at the caller spare the caller", "kill -INT $PPID; kill -QUIT $PPID; exit 4", 4},
      {"ended by its own signal", "kill -INT $$; sleep 5", 128 + SIGINT},
      {"ended by SIGQUIT", "kill -QUIT $$; sleep 5", 128 + SIGQUIT},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          signal(SIGINT, SIG_DFL);
          signal(SIGQUIT, SIG_DFL);
          testing::NullHost host;
          const auto result = host.runProgram({"/bin/sh", "-c", c.command});
          const std::optional<int> status =
              result ? std::optional<int>(result->status) : std::nullopt;
          std::_Exit(status == c.status ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.what;
  }
}

TEST(OutsideProgramTest, TheCallersOwnHandlingComesBack) {
  struct sigaction caught {
  }, previous{}, after{};
  caught.sa_handler = [](int) {};
  sigemptyset(&caught.sa_mask);
  sigaction(SIGINT, &caught, &previous);
  testing::NullHost host;
  EXPECT_EQ(host.runProgram({"/bin/sh", "-c", "exit 0"})->status, 0);
  sigaction(SIGINT, nullptr, &after);
  sigaction(SIGINT, &previous, nullptr);
  EXPECT_EQ(after.sa_handler, caught.sa_handler);
}

// What the program writes on standard error goes on to Duvo's as it comes,
// and its last lines come back as a terminal would show them.
TEST(OutsideProgramTest, GivesTheLastLinesOfStandardErrorAndPassesItOn) {
  struct Case {
    std::string command;
    std::vector<std::string> lines;
  };
  std::vector<std::string> last_eight;
  for (int line = 13; line <= 20; ++line) last_eight.push_back("line " + std::to_string(line));
  const std::vector<Case> cases = {
      {"echo one >&2; echo >&2; echo two >&2; echo out; exit 3", {"one", "two"}},
      {"printf 'a\\r\\nb' >&2", {"a", "b"}},
      {"printf '\\033[31mred\\033[0m \\033]0;title\\007x\\tend  \\n' >&2", {"red x end"}},
      {"printf 'progress 10%%\\rprogress 99%%\\n' >&2", {"progress 99%"}},
      {"for i in $(seq 20); do echo line $i >&2; done", last_eight},
      // A program it leaves behind holds the pipe: not waited for.
      {"(sleep 3; echo late >&2) & echo early >&2", {"early"}},
      {"echo only on standard output", {}},
  };
  for (const Case& c : cases) {
    testing::NullHost host;
    ::testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    const auto result = host.runProgram({"/bin/sh", "-c", c.command});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string passed_on = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result.has_value()) << c.command;
    EXPECT_EQ(result->error_lines, c.lines) << c.command;
    for (const std::string& line : c.lines) {
      EXPECT_NE(passed_on.find(line.substr(0, 3)), std::string::npos) << c.command;
    }
    EXPECT_LT(seconds, 2) << c.command;
  }
}

TEST(OutsideProgramTest, AProgramThatCannotStartGivesNothing) {
  testing::NullHost host;
  EXPECT_EQ(host.runProgram({"/nonexistent/program"}), std::nullopt);
  EXPECT_EQ(host.runProgram({}), std::nullopt);
}

}  // namespace
}  // namespace duvo
