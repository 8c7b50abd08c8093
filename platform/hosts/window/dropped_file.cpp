#include "platform/hosts/window/dropped_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/hosts/shared/write_all.h"

namespace duvo {
namespace {

constexpr int kMostNames = 99;

// Closes a file descriptor when it goes.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  ~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

std::filesystem::path NameNumbered(const std::filesystem::path& name, int number) {
  if (number == 1) return name;
  return name.stem().string() + "-" + std::to_string(number) + name.extension().string();
}

}  // namespace

std::string TakeDroppedFile(const std::filesystem::path& dropped,
                            const std::filesystem::path& folder) {
  const std::filesystem::path name = dropped.filename();
  const OpenFile from(::open(dropped.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (from.get() < 0 || fstat(from.get(), &status) != 0) {
    throw std::runtime_error("cannot read " + name.string() + ": " + std::strerror(errno));
  }
  if (S_ISDIR(status.st_mode)) throw std::runtime_error(name.string() + " is a folder");
  if (!S_ISREG(status.st_mode)) throw std::runtime_error(name.string() + " is not a file");
  std::error_code error;
  if (std::filesystem::equivalent(dropped, folder / name, error)) {
    return name.string() + " is here already";
  }
  for (int number = 1; number <= kMostNames; ++number) {
    const std::filesystem::path target = folder / NameNumbered(name, number);
    // Created exclusively: a file of that name, made now or before, stays.
    const OpenFile to(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (to.get() < 0) {
      if (errno == EEXIST) continue;
      throw std::runtime_error("cannot copy " + name.string() + ": " + std::strerror(errno));
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t count = ::read(from.get(), buffer.data(), buffer.size());
      if (count == 0) break;
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 ||
          !WriteAll(to.get(), std::string_view(buffer.data(), static_cast<std::size_t>(count)))) {
        const std::string reason = std::strerror(errno);
        std::filesystem::remove(target, error);
        throw std::runtime_error("cannot copy " + name.string() + ": " + reason);
      }
    }
    return "copied " + target.filename().string();
  }
  throw std::runtime_error("no free name for " + name.string());
}

}  // namespace duvo
