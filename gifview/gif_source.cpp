#include "gifview/gif_source.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/errors.h"

namespace duvo {

std::uint8_t GifSource::readByte() {
  std::uint8_t byte = 0;
  read(&byte, 1);
  return byte;
}

std::int16_t GifSource::readWord() {
  std::uint8_t bytes[2] = {};
  read(bytes, 2);
  return static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
}

void MemoryGifSource::read(std::uint8_t* bytes, std::size_t count) {
  std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  std::size_t taken = count < available ? count : available;
  if (taken > 0) std::memcpy(bytes, bytes_.data() + position_, taken);
  std::memset(bytes + taken, 0, count - taken);
  position_ += taken;
}

namespace {

// Whether the folder that path names exists; a bare file name names the
// current one. A missing file is only "missing" when its folder is there: a
// path through a folder that does not exist is an open that fails.
bool FolderExists(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) return true;
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

}  // namespace

FileGifSource::FileGifSource(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr && !(errno == ENOENT && FolderExists(path))) {
    throw RuntimeError("File not found");
  }
}

FileGifSource::~FileGifSource() {
  if (file_ != nullptr) std::fclose(file_);
}

void FileGifSource::read(std::uint8_t* bytes, std::size_t count) {
  std::size_t taken = 0;
  if (file_ != nullptr && count > 0) {
    taken = std::fread(bytes, 1, count, file_);
    if (taken < count && std::ferror(file_)) throw RuntimeError("Device I/O error");
  }
  std::memset(bytes + taken, 0, count - taken);
}

}  // namespace duvo
