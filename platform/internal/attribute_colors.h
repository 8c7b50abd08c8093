// The 16 attribute colours of the EGA and VGA, as the standard palette's
// first entries hold them. Hosts that show attribute colours by name (the
// terminal's 16) take them from here.
#pragma once

#include <array>

#include "platform/internal/screen.h"

namespace duvo {

// As 6-bit DAC values, attribute 0 first.
// clang-format off
inline constexpr std::array<DacColor, 16> kAttributeColors = {{
  { 0,  0,  0}, { 0,  0, 42}, { 0, 42,  0}, { 0, 42, 42},  // black, blue, green, cyan
  {42,  0,  0}, {42,  0, 42}, {42, 21,  0}, {42, 42, 42},  // red, magenta, brown, light grey
  {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},  // dark grey, light blue, light green, light cyan
  {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},  // light red, light magenta, yellow, white
}};
// clang-format on

}  // namespace duvo
