// One line of the video chip's picture, drawn from VRAM and the registers:
// the screen modes, the sprites and the border around them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace duvo::msx {

inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 240;
inline constexpr int kActiveWidth = 256;
inline constexpr int kActiveHeight = 192;
// Where the active area lies in the picture.
inline constexpr int kPictureLeft = 32;
inline constexpr int kPictureTop = 24;

inline constexpr std::size_t kVramSize = 0x4000;
using Vram = std::array<std::uint8_t, kVramSize>;
using Registers = std::array<std::uint8_t, 8>;

// The bits each register keeps; the others read and act as 0.
inline constexpr Registers kRegisterMasks{0x03, 0xFB, 0x0F, 0xFF, 0x07, 0x7F, 0x07, 0xFF};

// What the sprite scan of one active line found.
struct SpriteLine {
  bool fifth_sprite = false;  // a fifth sprite was on the line
  bool collision = false;     // two shown sprites set the same pixel
  int last_sprite = 0;        // the fifth sprite, or the last one looked at
  bool scanned = false;       // false where the mode shows no sprites
};

// Draws picture row `row` (0 to kPictureHeight - 1) into `out`, which holds
// kPictureWidth bytes. Rows outside the active area are border.
SpriteLine DrawLine(const Vram& vram, const Registers& registers, int row, std::uint8_t* out);

}  // namespace duvo::msx
