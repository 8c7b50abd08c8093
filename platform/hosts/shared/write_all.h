// Writing all of a buffer to a file descriptor, through interrupted and
// partial writes. Safe in a signal handler.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace duvo {

// False when the descriptor takes no more (the file or terminal is gone).
inline bool WriteAll(int descriptor, std::string_view data) {
  while (!data.empty()) {
    const ssize_t count = write(descriptor, data.data(), data.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace duvo
