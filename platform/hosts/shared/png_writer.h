// Screenshots: the screen as a PNG file at the mode's own pixel size.
#pragma once

#include <filesystem>
#include <string>

#include "platform/internal/screen.h"

namespace duvo {

// The screen as the bytes of a PNG file. Throws std::runtime_error with the
// reason when it cannot be made.
std::string EncodePng(const Screen& screen);

// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const std::filesystem::path& path, const Screen& screen);

}  // namespace duvo
