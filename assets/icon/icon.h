#pragma once

// Duvo's icon for the window, drawn by the build (duvo_icon_tool).

#include <array>
#include <cstdint>

namespace duvo {

inline constexpr int kIconSize = 64;

// kIconSize rows from the top, kIconSize pixels each, 4 bytes a pixel:
// red, green, blue, alpha (SDL_PIXELFORMAT_RGBA32).
extern const std::array<std::uint8_t, kIconSize * kIconSize * 4> kIconPixels;

}  // namespace duvo
