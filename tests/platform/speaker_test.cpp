// The tone queue in virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "tests/support/fake_host.h"

namespace duvo::testing {
namespace {

using SpeakerTest = MachineTest;

// Exercises PlayTone and Beep on a host whose clock moves only in virtual time. Each call may
// first wait for the tone already playing, which advances host.clock, and then hands the host a
// new timeline; the tests compare both with whole multiples of kTick. A tone of frequency 0 is
// silent but still takes its time, so a loop can pace itself with it.
constexpr double kTick = 1.0 / kTicksPerSecond;

TEST_F(SpeakerTest, PacedLoopAdvancesOneTickPerCall) {
  for (int call = 0; call < 50; ++call) {
    PlayTone(0, 1);
    EXPECT_NEAR(host.clock, call * kTick, 1e-9) << "call " << call;  // waited for the one before
    ASSERT_EQ(host.timelines.size(), static_cast<std::size_t>(call + 1));
    const Tone& started = host.timelines.back().back();
    EXPECT_NEAR(started.start_seconds, call * kTick, 1e-9);
    EXPECT_NEAR(started.end_seconds, (call + 1) * kTick, 1e-9);
    EXPECT_EQ(started.frequency_hz, 0);
  }
}

TEST_F(SpeakerTest, LateWakeUpKeepsThePaceUnlessATickLate) {
  struct Case {
    double late_seconds;
    bool keeps_pace;
  };
  for (Case c : {Case{0, true}, Case{0.5 * kTick, true}, Case{0.99 * kTick, true},
                 Case{1.01 * kTick, false}, Case{3, false}}) {
    AttachHost(host);
    host.clock = 10;
    PlayTone(0, 1);
    // With 0.99 ticks of delay the second tone is still dated 10 s plus one tick, slightly in the
    // past, so a loop does not drift. With 1.01 ticks the old pace is given up and the tone starts
    // at the current clock.
    host.clock = 10 + kTick + c.late_seconds;  // the program came back this late
    PlayTone(0, 1);
    double expected_start = c.keeps_pace ? 10 + kTick : host.clock;
    EXPECT_NEAR(host.timelines.back().back().start_seconds, expected_start, 1e-9)
        << "late " << c.late_seconds;
  }
}

TEST_F(SpeakerTest, SecondToneWaitsForTheFirstAndKeysArriveMeanwhile) {
  host.keyAt(0.5, 'k');
  PlayTone(440, 18);
  EXPECT_EQ(host.clock, 0);
  PlayTone(880, 2);
  EXPECT_NEAR(host.clock, 18 * kTick, 1e-9);
  ASSERT_EQ(host.timelines.back().size(), 1u);  // the first has ended
  EXPECT_EQ(host.timelines.back()[0].frequency_hz, 880);
  EXPECT_EQ(PollKey(), "k");
}

TEST_F(SpeakerTest, DurationZeroSilencesAndEmptiesTheQueue) {
  PlayTone(440, 100);
  PlayTone(0, 0);
  EXPECT_EQ(host.clock, 0);
  EXPECT_TRUE(host.timelines.back().empty());
  PlayTone(500, 1);  // nothing left to wait for
  EXPECT_EQ(host.clock, 0);
  EXPECT_EQ(host.timelines.back().size(), 1u);
}

TEST_F(SpeakerTest, DurationRoundsToWholeTicks) {
  // Rounds to 2 ticks. The next call rounds to 0 and empties the queue, so the third starts at 0
  // without a wait, and its 2.5 ticks round up to 3; rounding halves to even would give 2.
  PlayTone(440, 2.4);
  PlayTone(440, 0.4);  // rounds to 0: silence at once
  EXPECT_EQ(host.clock, 0);
  PlayTone(440, 2.5);
  EXPECT_NEAR(host.timelines.back().back().end_seconds, 3 * kTick, 1e-9);
}

TEST_F(SpeakerTest, IllegalFrequenciesAndDurationsRaise) {
  struct Case {
    double frequency_hz, duration_ticks;
    bool legal;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Frequencies are compared unrounded: 36.9 does not count as 37. Durations are rounded first:
  // 65535.4 becomes 65535 and passes, 65535.5 becomes 65536 and does not.
  const std::vector<Case> cases = {
      {0, 1, true},        {37, 1, true},    {32767, 1, true},      {440, 65535.4, true},
      {1, 1, false},       {36, 1, false},   {36.9, 1, false},      {-1, 1, false},
      {32767.5, 1, false}, {440, -1, false}, {440, 65535.5, false}, {440, nan, false},
      {nan, 1, false},
  };
  for (const Case& c : cases) {
    AttachHost(host);
    if (c.legal) {
      EXPECT_NO_THROW(PlayTone(c.frequency_hz, c.duration_ticks)) << c.frequency_hz;
    } else {
      try {
        PlayTone(c.frequency_hz, c.duration_ticks);
        ADD_FAILURE() << c.frequency_hz << " Hz for " << c.duration_ticks << " ticks was taken";
      } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Illegal function call");
      }
    }
  }
}

TEST_F(SpeakerTest, BeepWaitsForThePlayingToneThenRingsTheBell) {
  PlayTone(440, 18);
  Beep();
  EXPECT_NEAR(host.clock, 18 * kTick, 1e-9);
  ASSERT_EQ(host.timelines.back().size(), 1u);
  // Copied, because the next PlayTone changes host.timelines and a reference into it could dangle.
  const Tone bell = host.timelines.back()[0];
  EXPECT_TRUE(bell.bell);
  EXPECT_NEAR(bell.start_seconds, 18 * kTick, 1e-9);
  PlayTone(0, 1);  // a tone after the bell waits for it
  EXPECT_NEAR(host.clock, bell.end_seconds, 1e-9);
}

}  // namespace
}  // namespace duvo::testing
