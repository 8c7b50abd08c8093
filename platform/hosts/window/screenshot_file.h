// The window's screenshots: duvo-0001.png, duvo-0002.png, ... in the
// capture folder, never over a file that is there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/internal/screen.h"

namespace duvo {

// The screen as the next numbered PNG in folder (one past the highest
// there); the path written. Throws std::runtime_error naming the file when
// none can be written.
std::filesystem::path SaveScreenshot(const std::filesystem::path& folder, const Screen& screen);
// The same for a picture as the window shows it, 0x..RRGGBB a pixel.
std::filesystem::path SaveScreenshot(const std::filesystem::path& folder,
                                     const std::vector<std::uint32_t>& pixels, int width,
                                     int height);

}  // namespace duvo
