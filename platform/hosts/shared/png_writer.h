// Screenshots: the screen as a PNG file at the mode's own pixel size, or a
// picture as a window showed it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/internal/screen.h"

namespace duvo {

// The screen as the bytes of a PNG file. Throws std::runtime_error with the
// reason when it cannot be made.
std::string EncodePng(const Screen& screen);
// The same for pixels: width * height of them, 0x..RRGGBB, row by row.
std::string EncodePng(const std::vector<std::uint32_t>& pixels, int width, int height);

// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const std::filesystem::path& path, const Screen& screen);
void WritePng(const std::filesystem::path& path, const std::vector<std::uint32_t>& pixels,
              int width, int height);

}  // namespace duvo
