// The video chip's 16 colours as RGB, for a host to show the picture's
// indices: the TMS9929A palette as openMSX shows it.
#pragma once

#include <array>
#include <cstdint>

namespace duvo::msx {

struct Rgb {
  std::uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Index 0 (transparent) is black, as the picture never shows it.
extern const std::array<Rgb, 16> kPalette;

}  // namespace duvo::msx
