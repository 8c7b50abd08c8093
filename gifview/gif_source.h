// Where the viewer reads a GIF file from: the file itself or a copy in
// memory. Both read forward only, and both give zero bytes past the end, as
// a DOS read beyond the end of a file does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace duvo {

// Reads a GIF file forward, byte by byte or in runs.
class GifSource {
 public:
  virtual ~GifSource() = default;

  // Fills all count bytes; what lies past the end reads as 0.
  virtual void read(std::uint8_t* bytes, std::size_t count) = 0;

  // The next byte.
  std::uint8_t readByte();
  // A little-endian 2-byte field, held as a signed 16-bit number.
  std::int16_t readWord();
};

// Reads from bytes in memory, which must outlive it.
class MemoryGifSource final : public GifSource {
 public:
  explicit MemoryGifSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  void read(std::uint8_t* bytes, std::size_t count) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// Opens the file for reading only; it is never created. A file that does not
// exist in a folder that does reads as an empty file. Any other failure to
// open or read it raises RuntimeError. The destructor closes it.
class FileGifSource final : public GifSource {
 public:
  explicit FileGifSource(const std::string& path);
  ~FileGifSource() override;
  FileGifSource(const FileGifSource&) = delete;
  FileGifSource& operator=(const FileGifSource&) = delete;

  void read(std::uint8_t* bytes, std::size_t count) override;

 private:
  std::FILE* file_ = nullptr;  // nothing for a missing file
};

}  // namespace duvo
