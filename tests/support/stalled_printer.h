// A printer for the tests that takes nothing: a FIFO that a reader holds
// open but never reads, its buffer already full.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace duvo::testing {

class StalledPrinter {
 public:
  explicit StalledPrinter(const std::string& path) {
    mkfifo(path.c_str(), 0600);
    reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    filler_ = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(filler_, block.data(), block.size()) > 0) {
    }
    full_ = errno == EAGAIN;
  }
  ~StalledPrinter() {
    close(filler_);
    close(reader_);
  }
  bool full() const { return full_; }

 private:
  int reader_ = -1, filler_ = -1;
  bool full_ = false;
};

}  // namespace duvo::testing
