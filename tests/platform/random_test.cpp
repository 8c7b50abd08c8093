// The 24-bit generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/fake_host.h"

namespace duvo::testing {
namespace {

using RandomTest = MachineTest;

constexpr double kStates = 16777216.0;  // 2^24

std::vector<float> Draw(int count) {
  std::vector<float> drawn;
  for (int i = 0; i < count; ++i) drawn.push_back(RandomNumber());
  return drawn;
}

TEST_F(RandomTest, NumbersAreStatesOfTheLinearCongruentialGenerator) {
  SeedRandom(43200.25);
  std::vector<float> drawn = Draw(2000);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    double state = drawn[i] * kStates;
    ASSERT_GE(drawn[i], 0.0f);
    ASSERT_LT(drawn[i], 1.0f);
    ASSERT_EQ(state, std::floor(state)) << "not a multiple of 2^-24 at " << i;
    if (i > 0) {
      auto previous = static_cast<std::uint64_t>(drawn[i - 1] * kStates);
      ASSERT_EQ(static_cast<std::uint64_t>(state), (previous * 16598013 + 12820163) % (1 << 24))
          << "at " << i;
    }
  }
}

TEST_F(RandomTest, SameSeedSameSequenceAndNearbySeedsDiffer) {
  SeedRandom(43200.25);
  std::vector<float> first = Draw(20);
  SeedRandom(43200.25);
  EXPECT_EQ(Draw(20), first);
  SeedRandom(43200.26);  // a hundredth of a second later
  EXPECT_NE(Draw(20), first);
}

TEST_F(RandomTest, PowerOnStartsTheSameSequenceEveryRun) {
  std::vector<float> first = Draw(20);
  AttachHost(host);
  EXPECT_EQ(Draw(20), first);
}

}  // namespace
}  // namespace duvo::testing
