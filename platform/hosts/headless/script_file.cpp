#include "platform/hosts/headless/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace duvo {

std::string ReadScriptFile(const std::string& path) {
  const auto refuse = [&](const std::string& reason) {
    throw std::runtime_error("cannot read the script " + path + ": " + reason);
  };
  // Without O_NONBLOCK a FIFO would wait here for a writer.
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) refuse(std::strerror(errno));
  std::string text;
  std::string reason;
  struct stat status {};
  if (fstat(descriptor, &status) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file";
  } else {
    // Read to one byte past the limit: the size stat gave may have grown.
    text.resize(kMaxScriptBytes + 1);
    std::size_t length = 0;
    while (length < text.size()) {
      const ssize_t count = read(descriptor, text.data() + length, text.size() - length);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) reason = std::strerror(errno);
      if (count <= 0) break;
      length += static_cast<std::size_t>(count);
    }
    text.resize(length);
    if (length > kMaxScriptBytes) reason = "larger than 1 MB";
  }
  close(descriptor);
  if (!reason.empty()) refuse(reason);
  return text;
}

}  // namespace duvo
