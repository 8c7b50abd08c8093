// A run on a host from power-on to its end.
#include "platform/internal/machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/internal/machine_state.h"
#include "tests/support/fake_host.h"

namespace duvo::testing {
namespace {

TEST(RunOnHost, EveryEndReachesTheHostWithItsStatus) {
  struct Case {
    const char* name;
    std::function<void()> program;
    int exit_status;
    std::string error_text;
  };
  const std::vector<Case> cases = {
      {"returns", [] { WriteText("done"); }, 0, ""},
      {"ends", [] { EndProgram(); }, 0, ""},
      {"ends with a status", [] { EndProgram(7, "why"); }, 7, "why"},
      {"error nobody caught", [] { throw RuntimeError("Illegal function call"); }, 1,
       "Illegal function call"},
      {"window closed", [] { WaitSeconds(0); }, 0, ""},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.eventAt(3, {InputEvent::Kind::Close, 0, 0});
    EXPECT_EQ(RunOnHost(host, c.program), c.exit_status) << c.name;
    ASSERT_EQ(host.finished.size(), 1u) << c.name;
    EXPECT_EQ(host.finished[0].exit_status, c.exit_status) << c.name;
    EXPECT_EQ(host.finished[0].error_text, c.error_text) << c.name;
    EXPECT_GE(host.presents, 1) << c.name;  // the last screen is shown
  }
}

TEST(RunOnHost, EachRunStartsFromPowerOn) {
  FakeHost first;
  first.keyAt(0, 'k');
  first.keyAt(0, 'k');
  RunOnHost(first, [] {
    SetSoftKey(1, "Help\r");
    WaitSeconds(0);
    PlayTone(440, 1000);
    RandomNumber();
    WriteText("left over");
  });

  FakeHost second;
  std::string key;
  float random = 0;
  RunOnHost(second, [&] {
    key = PollKey();
    PlayTone(440, 1);  // nothing left playing to wait for
    random = RandomNumber();
  });
  EXPECT_EQ(key, "");
  EXPECT_EQ(Machine().soft_keys[0], "");
  EXPECT_NEAR(second.clock, 0.001, 1e-12);  // only the poll's moment passed
  EXPECT_EQ(CurrentScreen().cell(1, 1).character, ' ');

  FakeHost third;
  float again = 0;
  RunOnHost(third, [&] { again = RandomNumber(); });
  EXPECT_EQ(again, random);
}

}  // namespace
}  // namespace duvo::testing
