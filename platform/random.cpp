// The 24-bit pseudo-random generator.
#include <cstdint>
#include <cstring>

#include "platform/graphics.h"
#include "platform/internal/machine_state.h"

namespace duvo {
namespace {

constexpr std::uint32_t kStateMask = 0xFFFFFF;     // 24 bits
constexpr float kStateScale = 1.0f / 16777216.0f;  // 2^-24

std::uint32_t& State() {
  return Machine().random_state;
}

}  // namespace

// b = the 32 bits of value as an IEEE-754 single;
// state = (b XOR (b >> 8)) mod 2^24, so that the mantissa's low bits (the
// hundredths of a time of day) and the exponent both reach the state.
void SeedRandom(double value) {
  // memcpy rather than std::bit_cast, which the web build's C++ library lacks.
  const float single = static_cast<float>(value);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &single, sizeof bits);
  State() = (bits ^ (bits >> 8)) & kStateMask;
}

// state = (state * 16598013 + 12820163) mod 2^24; r = state / 2^24, which a
// float holds exactly.
float RandomNumber() {
  State() = (State() * 16598013u + 12820163u) & kStateMask;
  return static_cast<float>(State()) * kStateScale;
}

}  // namespace duvo
