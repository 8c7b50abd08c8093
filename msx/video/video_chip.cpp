#include "msx/video/video_chip.h"

#include <algorithm>

namespace duvo::msx {
namespace {

// The DRAM cell that an address reaches with 4 K DRAMs, as the address of
// the cell with 16 K ones: bits 0-5 and 13 stay, bit 12 goes to bit 6 and
// bits 6-11 up by one.
constexpr std::size_t CellIn4kMode(std::size_t address) {
  return (address & 0x203F) | ((address & 0x1000) >> 6) | ((address & 0x0FC0) << 1);
}

// VRAM in the order of the mode being entered. Bits 0-5 stay, so the cells
// move in runs of 64.
void ReorderVram(Vram& vram, bool entering_4k_mode) {
  const Vram before = vram;
  for (std::size_t address = 0; address < kVramSize; address += 64) {
    const std::size_t cell = CellIn4kMode(address);
    if (entering_4k_mode) {
      std::copy_n(before.begin() + cell, 64, vram.begin() + address);
    } else {
      std::copy_n(before.begin() + address, 64, vram.begin() + cell);
    }
  }
}

}  // namespace

VideoChip::VideoChip() {
  reset();
}

void VideoChip::reset() {
  vram_.fill(0);
  registers_.fill(0);
  status_ = 0;
  address_ = 0;
  read_buffer_ = 0;
  first_byte_ = 0;
  first_byte_stored_ = false;
  now_ = 0;
  // Past the partial frame's picture lines and its flag.
  frame_start_ =
      static_cast<std::int64_t>(kFirstFrameCycle) - static_cast<std::int64_t>(kCyclesPerFrame);
  next_line_ = kPictureHeight;
  frame_flag_set_ = true;
  frame_count_ = 0;
  for (Picture& picture : pictures_) picture.fill(1);
}

// A data access hands over the byte in the buffer and refills it from the
// address counter, or fills it with the byte written; either way the
// counter moves on and a pending first control byte is forgotten.
std::uint8_t VideoChip::readData(std::uint64_t cycle) {
  runUntil(cycle);
  const std::uint8_t value = read_buffer_;
  read_buffer_ = vram_[address_];
  address_ = (address_ + 1) & (kVramSize - 1);
  first_byte_stored_ = false;
  return value;
}

void VideoChip::writeData(std::uint64_t cycle, std::uint8_t value) {
  runUntil(cycle);
  vram_[address_] = value;
  read_buffer_ = value;
  address_ = (address_ + 1) & (kVramSize - 1);
  first_byte_stored_ = false;
}

// Reading the status clears its three flags and the control port's
// first-byte state.
std::uint8_t VideoChip::readStatus(std::uint64_t cycle) {
  runUntil(cycle);
  const std::uint8_t value = status_;
  status_ &= 0x1F;
  first_byte_stored_ = false;
  return value;
}

// Two bytes. The first is held, and goes at once into the address
// counter's low byte; the second's low six bits become its high bits, and
// its top two bits say what else to do: 1x writes the held byte to a
// register, 00 reads ahead for reading, 01 leaves the counter for writing.
void VideoChip::writeControl(std::uint64_t cycle, std::uint8_t value) {
  runUntil(cycle);
  if (!first_byte_stored_) {
    first_byte_ = value;
    first_byte_stored_ = true;
    address_ = static_cast<std::uint16_t>((address_ & 0x3F00) | value);
    return;
  }
  first_byte_stored_ = false;
  address_ = static_cast<std::uint16_t>(((value & 0x3F) << 8) | first_byte_);
  if (value & 0x80) {
    writeRegister(value & 0x07, first_byte_);
  } else if (!(value & 0x40)) {
    read_buffer_ = vram_[address_];
    address_ = (address_ + 1) & (kVramSize - 1);
  }
}

void VideoChip::setRegister(int index, std::uint8_t value) {
  registers_[index & 7] = value & kRegisterMasks[index & 7];
}

void VideoChip::writeRegister(int index, std::uint8_t value) {
  const bool was_16k_mode = (registers_[1] & 0x80) != 0;
  setRegister(index, value);
  const bool is_16k_mode = (registers_[1] & 0x80) != 0;
  if (is_16k_mode != was_16k_mode) ReorderVram(vram_, !is_16k_mode);
}

std::uint64_t VideoChip::nextInterruptCycle() const {
  const std::int64_t this_frame = frame_start_ + static_cast<std::int64_t>(kInterruptCycle);
  return static_cast<std::uint64_t>(
      frame_flag_set_ ? this_frame + static_cast<std::int64_t>(kCyclesPerFrame) : this_frame);
}

void VideoChip::runUntil(std::uint64_t cycle) {
  const auto in_frame = [this](std::uint64_t offset) {
    return static_cast<std::uint64_t>(frame_start_ + static_cast<std::int64_t>(offset));
  };
  while (now_ < cycle) {
    // The frame's next event: a line to draw, the frame flag, the frame's end.
    const std::uint64_t frame_end = in_frame(kCyclesPerFrame);
    const std::uint64_t line = next_line_ < kPictureHeight
                                   ? in_frame(next_line_ * kCyclesPerLine + kLineDrawCycle)
                                   : frame_end;
    const std::uint64_t flag = frame_flag_set_ ? frame_end : in_frame(kInterruptCycle);
    const std::uint64_t next = std::min({line, flag, frame_end});
    if (next > cycle) {
      now_ = cycle;
      return;
    }
    now_ = next;
    if (next == flag && !frame_flag_set_) {
      frame_flag_set_ = true;
      status_ |= 0x80;
    } else if (next == line && next_line_ < kPictureHeight) {
      drawLine(next_line_++);
      if (next_line_ == kPictureHeight) endFrame();
    } else {
      frame_start_ = static_cast<std::int64_t>(frame_end);
      next_line_ = 0;
      frame_flag_set_ = false;
    }
  }
}

// The sprite scan leaves its findings in the status register: the first
// fifth sprite since the last read stays, with its number; until there is
// one, the number follows the scan's last sprite.
void VideoChip::drawLine(int line) {
  const SpriteLine sprites =
      DrawLine(vram_, registers_, line, drawn_->data() + line * kPictureWidth);
  if (!sprites.scanned) return;
  if (sprites.collision) status_ |= 0x20;
  if (!(status_ & 0x40)) {
    status_ = static_cast<std::uint8_t>((status_ & 0xE0) | sprites.last_sprite |
                                        (sprites.fifth_sprite ? 0x40 : 0));
  }
}

void VideoChip::endFrame() {
  std::swap(drawn_, shown_);
  ++frame_count_;
}

}  // namespace duvo::msx
