// Screenshots: the screen as a PNG file at the mode's own pixel size.
#pragma once

#include <filesystem>

#include "platform/internal/screen.h"

namespace duvo {

// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const std::filesystem::path& path, const Screen& screen);

}  // namespace duvo
