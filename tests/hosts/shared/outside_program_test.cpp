// The default way a host runs an outside program, as system(3) does: the
// caller ignores SIGINT and SIGQUIT meanwhile, the program has them at their
// defaults, and its status comes back as a shell reports it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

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
          const std::optional<int> status = host.runProgram({"/bin/sh", "-c", c.command});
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
  EXPECT_EQ(host.runProgram({"/bin/sh", "-c", "exit 0"}), 0);
  sigaction(SIGINT, nullptr, &after);
  sigaction(SIGINT, &previous, nullptr);
  EXPECT_EQ(after.sa_handler, caught.sa_handler);
}

TEST(OutsideProgramTest, AProgramThatCannotStartGivesNothing) {
  testing::NullHost host;
  EXPECT_EQ(host.runProgram({"/nonexistent/program"}), std::nullopt);
  EXPECT_EQ(host.runProgram({}), std::nullopt);
}

}  // namespace
}  // namespace duvo
