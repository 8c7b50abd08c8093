// How long an empty poll lets the host pause: growing while nothing happens,
// back to the shortest at anything else, and on a virtual clock straight to
// the next input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "tests/support/fake_host.h"

namespace duvo::testing {
namespace {

constexpr double kTick = 1 / kTicksPerSecond;

// Counts the waits and remembers each deadline the services asked for.
class CountingHost : public FakeHost {
 public:
  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    deadlines.push_back(deadline_seconds);
    return FakeHost::waitForInput(deadline_seconds);
  }
  std::vector<double> deadlines;
};

// A fake host whose clock moves only in waits, as the headless one.
class VirtualClockHost : public CountingHost {
 public:
  bool clockIsVirtual() const override { return true; }
};

class PollPauseTest : public ::testing::Test {
 protected:
  void SetUp() override { AttachHost(host); }

  // The pause each of count empty polls gave the host.
  std::vector<double> pauses(int count) {
    std::vector<double> result;
    for (int i = 0; i < count; ++i) {
      const double before = host.clock;
      EXPECT_EQ(PollKey(), "");
      result.push_back(host.clock - before);
    }
    return result;
  }

  CountingHost host;
};

void ExpectPauses(const std::vector<double>& seen, const std::vector<double>& expected) {
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NEAR(seen[i], expected[i], 1e-9) << "poll " << i + 1;
  }
}

TEST_F(PollPauseTest, GrowsWhileNothingHappensUpToATick) {
  ExpectPauses(pauses(9), {0.001, 0.002, 0.004, 0.008, 0.016, 0.032, kTick, kTick, kTick});
  EXPECT_EQ(host.deadlines.size(), 9u);  // one wait a poll, none spent spinning
}

TEST_F(PollPauseTest, AnythingElseBringsBackTheShortestPause) {
  struct Case {
    const char* name;
    std::function<void()> activity;
  };
  const std::vector<Case> cases = {
      {"text", [] { WriteText("x"); }},
      {"drawing", [] { DrawLine(0, 0, 5, 5, 15, LineKind::Line); }},
      {"tone", [] { PlayTone(440, 1); }},
      {"silence", [] { PlayTone(0, 0); }},
      {"time of day", [] { CurrentTime(); }},
      {"date", [] { CurrentDate(); }},
      {"timer", [] { SecondsSinceMidnight(); }},
      {"timed wait", [] { WaitSeconds(0.01); }},
  };
  SetScreenMode(13);
  for (const Case& c : cases) {
    pauses(8);  // at a tick by now
    c.activity();
    ExpectPauses(pauses(3), {0.001, 0.002, 0.004});
    if (HasFailure()) FAIL() << c.name;
  }
}

TEST_F(PollPauseTest, AKeyEndsTheLongestPauseAtOnceAndIsTaken) {
  pauses(8);
  const double key_at = host.clock + kTick / 3;
  host.keyAt(key_at, 'k');
  EXPECT_EQ(PollKey(), "");
  EXPECT_DOUBLE_EQ(host.clock, key_at);
  EXPECT_EQ(PollKey(), "k");
  ExpectPauses(pauses(2), {0.001, 0.002});  // the key was something happening
}

TEST_F(PollPauseTest, AFrameLoopKeepsItsPaceAndItsShortPauses) {
  // A game's frame: draw, a tone one tick long that paces it, a poll.
  SetScreenMode(13);
  const int frames = 91;
  for (int frame = 0; frame < frames; ++frame) {
    DrawLine(frame % 100, 0, frame % 100, 10, 15, LineKind::Line);
    PlayTone(0, 1);
    const double before = host.clock;
    PollKey();
    EXPECT_NEAR(host.clock - before, 0.001, 1e-9) << "frame " << frame;
  }
  // Each tone starts where the one before ended: one tick a frame.
  ASSERT_FALSE(host.timelines.empty());
  ASSERT_FALSE(host.timelines.back().empty());
  EXPECT_NEAR(host.timelines.back().back().end_seconds, frames * kTick, 1e-9);
}

TEST(PollPauseVirtualClockTest, AnIdlePollWaitsStraightForTheNextKey) {
  VirtualClockHost host;
  host.keyAt(1e12, 'k');
  std::string key;
  RunOnHost(host, [&] {
    while ((key = PollKey()).empty()) {
    }
  });
  EXPECT_EQ(key, "k");
  EXPECT_DOUBLE_EQ(host.clock, 1e12);
  EXPECT_EQ(host.deadlines.size(), 2u);  // the shortest pause, then the wait for the key
}

TEST(PollPauseVirtualClockTest, ALoopThatReadsTheClockSeesItMoveByNoMoreThanATick) {
  VirtualClockHost host;
  host.keyAt(2, 'k');
  std::vector<double> seen;
  RunOnHost(host, [&] {
    while (PollKey().empty()) {
      SecondsSinceMidnight();
      seen.push_back(host.now());
    }
  });
  ASSERT_GT(seen.size(), 2u);
  double longest_step = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) {
    longest_step = std::max(longest_step, seen[i] - seen[i - 1]);
  }
  EXPECT_LE(longest_step, kTick + 1e-9);
  EXPECT_DOUBLE_EQ(host.clock, 2);
}

}  // namespace
}  // namespace duvo::testing
