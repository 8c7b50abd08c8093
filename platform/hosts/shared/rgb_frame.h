// The screen as the monitor shows it: one 32-bit colour a pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal/screen.h"

namespace duvo {

// A 6-bit DAC component as an 8-bit intensity, so that 63 gives 255.
constexpr std::uint8_t WidenDac(std::uint8_t value) {
  return static_cast<std::uint8_t>((value << 2) | (value >> 4));
}

// 0xFFRRGGBB of a palette entry.
constexpr std::uint32_t RgbOf(const DacColor& colour) {
  return 0xFF000000u | (std::uint32_t{WidenDac(colour.red)} << 16) |
         (std::uint32_t{WidenDac(colour.green)} << 8) | WidenDac(colour.blue);
}

// Every pixel of the screen as 0xFFRRGGBB, row by row, width * height of them.
void FillRgbFrame(const Screen& screen, std::vector<std::uint32_t>& frame);

}  // namespace duvo
