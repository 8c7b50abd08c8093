// Files the run writes on request (screenshots, text dumps, recordings).
// A file is replaced only by a complete one; a device or FIFO is written
// directly and never removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace duvo {

// A capture being written. For a regular or missing file the bytes go to a
// new file beside it, which replaces it when committed, and is removed when
// the capture is dropped uncommitted; a link stays and its target is
// replaced. A device or FIFO is written as it is. Every call throws
// std::runtime_error naming the file when it cannot be done.
class CaptureFile {
 public:
  explicit CaptureFile(const std::filesystem::path& path);
  ~CaptureFile();
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  // Appends bytes.
  void write(std::string_view bytes);
  // Whether bytes already written can be written again (a file, not a
  // device or FIFO).
  bool rewritable() const { return !temporary_name_.empty(); }
  // Writes bytes at offset in place; only where rewritable().
  void writeAt(std::uint64_t offset, std::string_view bytes);
  // Appends that many zero bytes; in a file, as a hole that takes no room
  // and no time to write.
  void writeZeros(std::uint64_t count);
  // The capture complete: the file takes the target's place.
  void commit();

 private:
  [[noreturn]] void fail(int error);

  std::filesystem::path path_;    // as it was named, for messages
  std::filesystem::path target_;  // what a file beside it replaces
  std::string temporary_name_;    // the file beside it; empty for a device
  int descriptor_ = -1;
};

// A whole capture of bytes at path, as CaptureFile writes it.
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
