// Flags that follow from an 8-bit result alone, worked out once at compile time.
#pragma once

#include <array>
#include <cstdint>

#include "msx/z80/z80_registers.h"

namespace duvo::msx::z80_flags {

inline constexpr std::uint8_t kSign = kFlagSign, kZero = kFlagZero, kBit5 = kFlagBit5,
                              kHalf = kFlagHalfCarry, kBit3 = kFlagBit3,
                              kParity = kFlagParityOverflow, kSubtract = kFlagSubtract,
                              kCarry = kFlagCarry;
inline constexpr std::uint8_t kBits53 = kBit5 | kBit3;

// S, Z, 5 and 3 of a result.
inline constexpr std::array<std::uint8_t, 256> kSignZero53 = [] {
  std::array<std::uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    table[value] = (value & (kSign | kBits53)) | (value == 0 ? kZero : 0);
  }
  return table;
}();

// S, Z, 5, 3 and P (even parity) of a result.
inline constexpr std::array<std::uint8_t, 256> kSignZero53Parity = [] {
  std::array<std::uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int ones = 0;
    for (int bit = 0; bit < 8; ++bit) ones += (value >> bit) & 1;
    table[value] = kSignZero53[value] | ((ones & 1) == 0 ? kParity : 0);
  }
  return table;
}();

// INC and DEC of a value, by the result (carry left to the caller).
inline constexpr std::array<std::uint8_t, 256> kIncrement = [] {
  std::array<std::uint8_t, 256> table{};
  for (int result = 0; result < 256; ++result) {
    table[result] =
        kSignZero53[result] | ((result & 0x0F) == 0 ? kHalf : 0) | (result == 0x80 ? kParity : 0);
  }
  return table;
}();
inline constexpr std::array<std::uint8_t, 256> kDecrement = [] {
  std::array<std::uint8_t, 256> table{};
  for (int result = 0; result < 256; ++result) {
    table[result] = kSignZero53[result] | ((result & 0x0F) == 0x0F ? kHalf : 0) |
                    (result == 0x7F ? kParity : 0) | kSubtract;
  }
  return table;
}();

}  // namespace duvo::msx::z80_flags
