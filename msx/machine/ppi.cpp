#include "msx/machine/ppi.h"

namespace duvo::msx {

namespace {

// The mode word's direction bits: set for input.
constexpr std::uint8_t kPortAInput = 0x10;
constexpr std::uint8_t kPortCHighInput = 0x08;
constexpr std::uint8_t kPortBInput = 0x02;
constexpr std::uint8_t kPortCLowInput = 0x01;
constexpr std::uint8_t kAllInput =
    0x80 | kPortAInput | kPortCHighInput | kPortBInput | kPortCLowInput;

}  // namespace

void Ppi::reset() {
  mode_ = kAllInput;
  latch_a_ = latch_b_ = latch_c_ = 0;
  pins_a_ = pins_c_ = 0;
}

void Ppi::drivePins() {
  if (!(mode_ & kPortAInput)) pins_a_ = latch_a_;
  if (!(mode_ & kPortCHighInput)) pins_c_ = (pins_c_ & 0x0F) | (latch_c_ & 0xF0);
  if (!(mode_ & kPortCLowInput)) pins_c_ = (pins_c_ & 0xF0) | (latch_c_ & 0x0F);
}

std::uint8_t Ppi::read(int port) const {
  switch (port & 3) {
    case 0:
      return (mode_ & kPortAInput) ? 0x00 : latch_a_;
    case 1:
      return (mode_ & kPortBInput) ? keyboard_.row(keyboardRow()) : latch_b_;
    case 2: {
      const std::uint8_t high = (mode_ & kPortCHighInput) ? 0xF0 : (latch_c_ & 0xF0);
      const std::uint8_t low = (mode_ & kPortCLowInput) ? 0x0F : (latch_c_ & 0x0F);
      return high | low;
    }
    default:
      return mode_;
  }
}

void Ppi::write(int port, std::uint8_t value) {
  switch (port & 3) {
    case 0:
      latch_a_ = value;
      break;
    case 1:
      latch_b_ = value;
      break;
    case 2:
      latch_c_ = value;
      break;
    default:
      if (value & 0x80) {
        mode_ = value;
      } else {
        const auto bit = static_cast<std::uint8_t>(1 << ((value >> 1) & 7));
        latch_c_ = (value & 1) ? (latch_c_ | bit) : static_cast<std::uint8_t>(latch_c_ & ~bit);
      }
      break;
  }
  drivePins();
}

}  // namespace duvo::msx
