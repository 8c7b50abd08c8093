// Files the run writes on request (screenshots, text dumps, recordings).
// A file is replaced only by a complete one; a device or FIFO is written
// directly and never removed.
#pragma once

#include <filesystem>
#include <string_view>

namespace duvo {

// Writes bytes to path: a regular or missing file through a temporary file
// beside it, renamed over it once complete; anything else directly. Throws
// std::runtime_error naming the file when it cannot be written; the target
// is then as it was (a file that cannot be written whole keeps what it had).
void WriteCaptureFile(const std::filesystem::path& path, std::string_view bytes);

// Writes bytes to a new file at path, made by this call: false, and nothing
// written, when the name is taken (by a file or a link). The bytes go through
// the descriptor that made the file, never through the name again. Throws
// std::runtime_error naming the file when it cannot be written; what was
// made of it is then removed.
bool WriteNewCaptureFile(const std::filesystem::path& path, std::string_view bytes);

// Throws std::runtime_error naming the file when a capture could not be
// written to path, without changing anything there. For checks before a run.
void CheckCaptureTarget(const std::filesystem::path& path);

}  // namespace duvo
