// Screenshots: the screen as a PNG file at the mode's own pixel size, or a
// picture as a window showed it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/internal/screen.h"

namespace duvo {

// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const std::filesystem::path& path, const Screen& screen);
// pixels: width * height of them, 0x..RRGGBB, row by row.
void WritePng(const std::filesystem::path& path, const std::vector<std::uint32_t>& pixels,
              int width, int height);

}  // namespace duvo
