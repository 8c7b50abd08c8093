#include "gifview/lzw_decoder.h"

#include <array>
#include <cstddef>
#include <memory>

#include "gifview/short_arithmetic.h"
#include "platform/errors.h"

namespace duvo {
namespace {

constexpr int kTableSize = 4096;  // codes are at most 12 bits wide
constexpr int kMaximumCodeWidth = 12;
// Codes wider than 12 bits would index past the tables. Such a stream is
// refused before a single byte of it is read, so every size that is refused
// is refused alike, whatever its bytes hold.
constexpr int kLargestMinimumCodeSize = 11;

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

// Codes are packed least significant bit first. Dividing the last byte by
// kShiftDivisors[bits held] brings its unused high bits down to bit 0;
// multiplying a new byte by kBitWeights[bits held] puts it above them.
constexpr std::array<std::uint16_t, 9> kShiftDivisors = {0, 128, 64, 32, 16, 8, 4, 2, 1};
constexpr std::array<std::uint32_t, 12> kBitWeights = {1,  2,   4,   8,   16,   32,
                                                       64, 128, 256, 512, 1024, 2048};

// Interlaced passes: first row (from the image's top) and row step.
struct InterlacePass {
  int first_row;
  int row_step;
};
constexpr std::array<InterlacePass, 4> kInterlacePasses = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// Every table access goes through here.
template <typename Table>
auto& At(Table& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
    throw RuntimeError("Subscript out of range");
  }
  return table[static_cast<std::size_t>(index)];
}

struct Tables {
  std::array<std::uint16_t, kTableSize> prefix{};
  std::array<std::uint16_t, kTableSize> suffix{};
  std::array<std::uint16_t, kTableSize> pixel_stack{};
};

class Decoder {
 public:
  Decoder(GifSource& source, const ImageLayout& layout, PixelStore store)
      : source_(source),
        layout_(layout),
        store_(store),
        tables_(std::make_unique<Tables>()),
        clear_code_(1 << layout.minimum_code_size),
        end_code_(clear_code_ + 1),
        first_free_code_(clear_code_ + 2),
        initial_width_(layout.minimum_code_size + 1),
        initial_limit_((1 << initial_width_) - 1),
        x_(layout.left),
        y_(layout.top) {}

  void run();

 private:
  std::uint8_t nextDataByte();
  int readCode();
  void resetTable();
  void storePixel(int value);
  void advanceRow();

  GifSource& source_;
  const ImageLayout& layout_;
  PixelStore store_;
  std::unique_ptr<Tables> tables_;  // once per image, never per code

  const int clear_code_, end_code_, first_free_code_;
  const int initial_width_, initial_limit_;
  int next_free_code_ = 0;
  int code_width_ = 0, code_limit_ = 0;

  int bits_held_ = 0;
  std::uint32_t last_byte_ = 0;
  std::array<std::uint8_t, 256> block_{};
  int block_length_ = 0, block_position_ = 0;  // position 0-based here

  std::int16_t x_, y_;
  int pass_ = 0;
  int row_step_ = kInterlacePasses[0].row_step;
  bool done_ = false;
};

// Each sub-block is read whole when its first byte is needed. A length of 0
// here means the stream broke off in the middle of a code.
std::uint8_t Decoder::nextDataByte() {
  if (block_position_ >= block_length_) {
    block_length_ = source_.readByte();
    source_.read(block_.data(), static_cast<std::size_t>(block_length_));
    block_position_ = 0;
    if (block_length_ == 0) throw RuntimeError("Illegal function call");
  }
  return block_[static_cast<std::size_t>(block_position_++)];
}

int Decoder::readCode() {
  if (bits_held_ == 0) {
    last_byte_ = nextDataByte();
    bits_held_ = 8;
  }
  std::uint32_t accumulator = last_byte_ / At(kShiftDivisors, bits_held_);
  while (bits_held_ < code_width_) {
    last_byte_ = nextDataByte();
    accumulator |= last_byte_ * At(kBitWeights, bits_held_);
    bits_held_ += 8;
  }
  bits_held_ -= code_width_;
  return static_cast<int>(accumulator & static_cast<std::uint32_t>(code_limit_));
}

void Decoder::resetTable() {
  next_free_code_ = first_free_code_;
  code_width_ = initial_width_;
  code_limit_ = initial_limit_;
}

void Decoder::storePixel(int value) {
  if (x_ >= 0 && x_ < kScreenWidth && y_ >= 0 && y_ < kScreenHeight) {
    store_(x_, y_, value & 255);
  }
  x_ = AddShort(x_, 1);
  if (x_ == layout_.right_end) advanceRow();
}

void Decoder::advanceRow() {
  if (!layout_.interlaced) {
    y_ = AddShort(y_, 1);
  } else {
    y_ = AddShort(y_, row_step_);
    // A pass that holds no rows (images of at most 4 rows) is skipped, as
    // other decoders do, rather than drawing rows below the image. After the
    // last pass the rows go on in steps of 2.
    while (y_ >= layout_.bottom_end && pass_ < 4) {
      ++pass_;
      if (pass_ < 4) {
        y_ = AddShort(layout_.top, kInterlacePasses[static_cast<std::size_t>(pass_)].first_row);
        row_step_ = kInterlacePasses[static_cast<std::size_t>(pass_)].row_step;
      }
    }
  }
  x_ = layout_.left;
  // An interlaced image taller than the screen runs past the bottom in every
  // pass; only the last pass ends the decoding there, so that the rows of
  // the later passes still reach the screen.
  done_ = y_ >= kScreenHeight && (!layout_.interlaced || pass_ >= 3);
}

void Decoder::run() {
  Tables& tables = *tables_;
  resetTable();
  // A stream that does not open with a clear code is read as if it did.
  bool after_clear = true;
  int previous_code = 0;
  int first_pixel = 0;

  for (;;) {
    int code = readCode();
    if (code == end_code_) return;
    if (code == clear_code_) {
      resetTable();
      after_clear = true;
      continue;
    }
    if (after_clear) {
      // The first code of a new table makes no entry.
      after_clear = false;
      previous_code = first_pixel = code;
      storePixel(code);
    } else {
      if (code > next_free_code_) return;
      int current = code;
      int stack_count = 0;
      if (code == next_free_code_) {
        // Not defined yet: the previous string and its own first pixel.
        current = previous_code;
        At(tables.pixel_stack, stack_count++) = static_cast<std::uint16_t>(first_pixel);
      }
      while (current >= first_free_code_) {
        At(tables.pixel_stack, stack_count++) = At(tables.suffix, current);
        current = At(tables.prefix, current);
      }
      first_pixel = current;
      storePixel(first_pixel);
      while (stack_count > 0) storePixel(At(tables.pixel_stack, --stack_count));

      if (next_free_code_ < kTableSize) {
        At(tables.prefix, next_free_code_) = static_cast<std::uint16_t>(previous_code);
        At(tables.suffix, next_free_code_) = static_cast<std::uint16_t>(first_pixel);
        ++next_free_code_;
        if (next_free_code_ > code_limit_ && code_width_ < kMaximumCodeWidth) {
          ++code_width_;
          code_limit_ = code_limit_ * 2 + 1;
        }
      }
      previous_code = code;
    }
    if (done_) return;
  }
}

}  // namespace

void DecodeImage(GifSource& source, const ImageLayout& layout, PixelStore store) {
  if (layout.minimum_code_size < 0 || layout.minimum_code_size > kLargestMinimumCodeSize) {
    throw RuntimeError("Subscript out of range");
  }
  Decoder(source, layout, store).run();
}

}  // namespace duvo
