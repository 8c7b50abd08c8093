#include "platform/hosts/shared/local_time.h"

#include <gtest/gtest.h>

#include <tuple>

namespace duvo {
namespace {

auto Fields(const LocalTime& t) {
  return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.hundredths);
}

TEST(LaterByTest, CarriesAcrossDaysMonthsAndYears) {
  struct Case {
    LocalTime start;
    double seconds;
    LocalTime expected;
  };
  const Case cases[] = {
      {{1999, 9, 29, 12, 0, 0, 0}, 13.5, {1999, 9, 29, 12, 0, 13, 50}},
      {{1999, 9, 29, 12, 0, 0, 0}, 0.999, {1999, 9, 29, 12, 0, 0, 99}},
      {{1999, 9, 29, 23, 59, 59, 50}, 1, {1999, 9, 30, 0, 0, 0, 50}},
      {{1999, 12, 31, 23, 59, 59, 99}, 0.01, {2000, 1, 1, 0, 0, 0, 0}},
      {{2000, 2, 28, 23, 0, 0, 0}, 3600, {2000, 2, 29, 0, 0, 0, 0}},
      {{1999, 2, 28, 23, 0, 0, 0}, 3600, {1999, 3, 1, 0, 0, 0, 0}},
      {{1999, 9, 29, 12, 0, 0, 0}, 86400 * 3 + 61.25, {1999, 10, 2, 12, 1, 1, 25}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fields(LaterBy(c.start, c.seconds)), Fields(c.expected)) << c.seconds;
  }
}

}  // namespace
}  // namespace duvo
