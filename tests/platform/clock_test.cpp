// Time of day and date from the host's wall clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "tests/support/fake_host.h"

namespace duvo::testing {
namespace {

using ClockTest = MachineTest;

TEST_F(ClockTest, TimeRoundsTheSecondsAndDateReadsMonthFirst) {
  struct Case {
    LocalTime wall_clock;
    std::string time, date;
    float seconds_since_midnight;
  };
  const std::vector<Case> cases = {
      {{1999, 9, 29, 12, 0, 0, 49}, "12:00:00", "09-29-1999", 43200.49f},
      {{1999, 9, 29, 12, 0, 0, 50}, "12:00:01", "09-29-1999", 43200.50f},
      {{2024, 1, 2, 9, 5, 59, 75}, "09:06:00", "01-02-2024", 32759.75f},
      {{2024, 12, 31, 23, 59, 59, 99}, "00:00:00", "12-31-2024", 86399.99f},
      {{2024, 12, 31, 0, 0, 0, 0}, "00:00:00", "12-31-2024", 0.0f},
  };
  for (const Case& c : cases) {
    host.wall_clock = c.wall_clock;
    EXPECT_EQ(CurrentTime(), c.time) << c.time;
    EXPECT_EQ(CurrentDate(), c.date) << c.date;
    EXPECT_FLOAT_EQ(SecondsSinceMidnight(), c.seconds_since_midnight) << c.time;
  }
}

}  // namespace
}  // namespace duvo::testing
