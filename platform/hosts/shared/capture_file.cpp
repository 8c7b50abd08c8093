#include "platform/hosts/shared/capture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/hosts/shared/write_all.h"

namespace duvo {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, int error) {
  throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

// Closes on every way out.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  int get() const { return descriptor_; }
  // The error of the close, or 0.
  int release() {
    const int result = close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int descriptor_;
};

// What stat says of path: nothing when there is nothing there.
std::optional<struct stat> Status(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) return status;
  if (errno == ENOENT) return std::nullopt;
  Fail(path, errno);
}

// A device or FIFO as it is: opened without creating, truncating or
// waiting for a reader, then written as a stream.
int OpenDirect(const std::filesystem::path& path) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) Fail(path, errno == ENXIO ? EPIPE : errno);
  const int flags = fcntl(descriptor, F_GETFL);
  fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  return descriptor;
}

// The file a link points to is the one replaced, so the link stays (even
// one that points to no file yet).
std::filesystem::path Resolved(std::filesystem::path path) {
  constexpr int kMostLinks = 40;  // as the kernel follows them
  std::error_code error;
  for (int links = 0; links < kMostLinks && std::filesystem::is_symlink(path, error); ++links) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// A new temporary file beside target, with the mode the target would get.
// Its name is short, so that it fits wherever the target's name does.
int CreateBeside(const std::filesystem::path& target, std::string& temporary_name,
                 const std::optional<struct stat>& existing) {
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  temporary_name = (folder / ".duvo-XXXXXX").string();
  const int descriptor = mkostemp(temporary_name.data(), O_CLOEXEC);
  if (descriptor < 0) Fail(target, errno);
  mode_t mode = 0;
  if (existing) {
    mode = existing->st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(descriptor, mode);
  return descriptor;
}

}  // namespace

CaptureFile::CaptureFile(const std::filesystem::path& path) : path_(path) {
  const std::optional<struct stat> existing = Status(path);
  if (existing && !S_ISREG(existing->st_mode)) {
    if (S_ISDIR(existing->st_mode)) Fail(path, EISDIR);
    descriptor_ = OpenDirect(path);
    return;
  }
  if (existing && access(path.c_str(), W_OK) != 0) Fail(path, errno);
  target_ = Resolved(path);
  descriptor_ = CreateBeside(target_, temporary_name_, existing);
}

CaptureFile::~CaptureFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!temporary_name_.empty()) unlink(temporary_name_.c_str());
}

void CaptureFile::fail(int error) {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  if (!temporary_name_.empty()) unlink(temporary_name_.c_str());
  temporary_name_.clear();
  Fail(path_, error);
}

void CaptureFile::write(std::string_view bytes) {
  if (descriptor_ < 0) Fail(path_, EBADF);
  errno = 0;
  if (!WriteAll(descriptor_, bytes)) fail(errno != 0 ? errno : ENOSPC);
}

void CaptureFile::writeAt(std::uint64_t offset, std::string_view bytes) {
  if (descriptor_ < 0 || !rewritable()) Fail(path_, ESPIPE);
  while (!bytes.empty()) {
    const ssize_t count =
        pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) fail(count < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(count));
    offset += static_cast<std::uint64_t>(count);
  }
}

void CaptureFile::writeZeros(std::uint64_t count) {
  if (!rewritable()) {
    const std::string block(64 * 1024, '\0');
    for (; count > 0; count -= std::min<std::uint64_t>(count, block.size())) {
      write(std::string_view(block).substr(0, std::min<std::uint64_t>(count, block.size())));
    }
    return;
  }
  if (descriptor_ < 0) Fail(path_, EBADF);
  if (lseek(descriptor_, static_cast<off_t>(count), SEEK_CUR) < 0) fail(errno);
}

void CaptureFile::commit() {
  if (descriptor_ < 0) Fail(path_, EBADF);
  // A hole at the end is the file's too.
  if (rewritable()) {
    const off_t end = lseek(descriptor_, 0, SEEK_CUR);
    if (end < 0 || ftruncate(descriptor_, end) != 0) fail(errno);
  }
  const int closed = close(descriptor_);
  descriptor_ = -1;
  if (closed != 0) fail(errno);
  if (temporary_name_.empty()) return;
  if (rename(temporary_name_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_name_.clear();
}

void WriteCaptureFile(const std::filesystem::path& path, std::string_view bytes) {
  CaptureFile file(path);
  file.write(bytes);
  file.commit();
}

bool WriteNewCaptureFile(const std::filesystem::path& path, std::string_view bytes) {
  // O_EXCL creates the file or fails, even where a link stands at the name.
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
  if (file.get() < 0) {
    if (errno == EEXIST) return false;
    Fail(path, errno);
  }
  struct stat made {};
  fstat(file.get(), &made);
  errno = 0;
  int error = WriteAll(file.get(), bytes) ? 0 : (errno != 0 ? errno : ENOSPC);
  if (const int close_error = file.release(); error == 0) error = close_error;
  if (error != 0) {
    // Removed only while the name is still the file made here.
    struct stat named {};
    if (lstat(path.c_str(), &named) == 0 && named.st_dev == made.st_dev &&
        named.st_ino == made.st_ino) {
      unlink(path.c_str());
    }
    Fail(path, error);
  }
  return true;
}

void CheckCaptureTarget(const std::filesystem::path& path) {
  const std::optional<struct stat> existing = Status(path);
  if (existing && S_ISDIR(existing->st_mode)) Fail(path, EISDIR);
  if (existing && !S_ISREG(existing->st_mode)) {
    // Not opened: a FIFO's reader would take the close for the end.
    if (access(path.c_str(), W_OK) != 0) Fail(path, errno);
    return;
  }
  // What the end of the run will do: a temporary file beside the target.
  const std::filesystem::path target = Resolved(path);
  std::string temporary_name;
  Descriptor file(CreateBeside(target, temporary_name, existing));
  unlink(temporary_name.c_str());
  if (existing && access(path.c_str(), W_OK) != 0) Fail(path, errno);
}

}  // namespace duvo
