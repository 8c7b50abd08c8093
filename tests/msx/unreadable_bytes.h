// Address space that faults at any read of it: bytes handed to code that
// must refuse them by their size alone, without touching them.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace duvo::msx::test {

class UnreadableBytes {
 public:
  explicit UnreadableBytes(std::size_t size)
      : size_(size), start_(mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
    if (start_ == MAP_FAILED) throw std::runtime_error("mmap failed");
  }
  UnreadableBytes(const UnreadableBytes&) = delete;
  UnreadableBytes& operator=(const UnreadableBytes&) = delete;
  ~UnreadableBytes() { munmap(start_, size_); }

  std::span<const std::uint8_t> bytes() const {
    return {static_cast<const std::uint8_t*>(start_), size_};
  }

 private:
  std::size_t size_;
  void* start_;
};

}  // namespace duvo::msx::test
