#include "gifview/lzw_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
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
constexpr bool AllPowersOfTwo(auto table, std::size_t from) {
  for (std::size_t i = from; i < table.size(); ++i) {
    if (!std::has_single_bit(table[i])) return false;
  }
  return true;
}
static_assert(AllPowersOfTwo(kShiftDivisors, 1) && AllPowersOfTwo(kBitWeights, 0));

// Interlaced passes: first row (from the image's top) and row step.
struct InterlacePass {
  int first_row;
  int row_step;
};
constexpr std::array<InterlacePass, 4> kInterlacePasses = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// Table accesses go through here, or test their index range once for a
// whole inner loop.
template <typename Table>
inline auto& At(Table& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) [[unlikely]] {
    throw RuntimeError("Subscript out of range");
  }
  return table[static_cast<std::size_t>(index)];
}

struct Tables {
  std::array<std::uint16_t, kTableSize> prefix{};
  std::array<std::uint16_t, kTableSize> suffix{};
  std::array<std::uint16_t, kTableSize> pixel_stack{};
};

// Codes from the data sub-blocks, least significant bit first.
class CodeReader {
 public:
  explicit CodeReader(GifSource& source) : source_(source) {}

  int read(int code_width, int code_limit) {
    if (bits_held_ == 0) {
      last_byte_ = nextDataByte();
      bits_held_ = 8;
    }
    // The divisors are powers of two: the division is a shift.
    std::uint32_t accumulator = last_byte_ >> std::countr_zero(At(kShiftDivisors, bits_held_));
    while (bits_held_ < code_width) {
      last_byte_ = nextDataByte();
      accumulator |= last_byte_ * At(kBitWeights, bits_held_);
      bits_held_ += 8;
    }
    bits_held_ -= code_width;
    return static_cast<int>(accumulator & static_cast<std::uint32_t>(code_limit));
  }

 private:
  // Each sub-block is read whole when its first byte is needed.
  std::uint8_t nextDataByte() {
    if (block_position_ >= block_length_) [[unlikely]]
      readSubBlock();
    return block_[static_cast<std::size_t>(block_position_++)];
  }

  // A length of 0 here means the stream broke off inside a code: the
  // buffer holds no byte to take.
  void readSubBlock() {
    block_length_ = source_.readByte();
    source_.read(block_.data(), static_cast<std::size_t>(block_length_));
    block_position_ = 0;
    if (block_length_ == 0) throw RuntimeError("Illegal function call");
  }

  GifSource& source_;
  int bits_held_ = 0;
  std::uint32_t last_byte_ = 0;
  std::array<std::uint8_t, 256> block_{};
  int block_length_ = 0, block_position_ = 0;  // position 0-based here
};

// Where the next pixel goes, row by row or pass by pass.
class PixelCursor {
 public:
  PixelCursor(const ImageLayout& layout, PixelStore store)
      : layout_(layout), store_(store), x_(layout.left), y_(layout.top) {}

  bool done() const { return done_; }

  void storePixel(int value) {
    if (x_ >= 0 && x_ < kScreenWidth && y_ >= 0 && y_ < kScreenHeight) {
      store_(x_, y_, value & 255);
    }
    x_ = AddShort(x_, 1);
    if (x_ == layout_.right_end) advanceRow();
  }

  // The string of a code: first, then stack[count - 1] down to stack[0].
  void storeString(int first, const std::array<std::uint16_t, kTableSize>& stack, int count) {
    if (count < 0 || count > kTableSize) [[unlikely]] {
      throw RuntimeError("Subscript out of range");
    }
    int length = count + 1;
    if (x_ < layout_.right_end && layout_.right_end - x_ >= length) [[likely]] {
      // Within one row: no row advance until after the last pixel.
      if (y_ >= 0 && y_ < kScreenHeight) {
        int from = std::max(0, -x_), to = std::min(length, kScreenWidth - x_);
        int i = from;
        if (i == 0 && to > 0) {
          store_(x_, y_, first & 255);
          ++i;
        }
        for (; i < to; ++i) store_(x_ + i, y_, stack[static_cast<std::size_t>(count - i)] & 255);
      }
      x_ = static_cast<std::int16_t>(x_ + length);
      if (x_ == layout_.right_end) advanceRow();
      return;
    }
    storePixel(first);
    while (count > 0) storePixel(stack[static_cast<std::size_t>(--count)]);
  }

 private:
  void advanceRow() {
    if (!layout_.interlaced) {
      y_ = AddShort(y_, 1);
    } else {
      y_ = AddShort(y_, row_step_);
      // A pass that holds no rows (images of at most 4 rows) is skipped, as
      // other decoders do, rather than drawing rows below the image. After
      // the last pass the rows go on in steps of 2.
      while (y_ >= layout_.bottom_end && pass_ < 4) {
        ++pass_;
        if (pass_ < 4) {
          const InterlacePass& pass = kInterlacePasses[static_cast<std::size_t>(pass_)];
          y_ = AddShort(layout_.top, pass.first_row);
          row_step_ = pass.row_step;
        }
      }
    }
    x_ = layout_.left;
    // An interlaced image taller than the screen runs past the bottom in
    // every pass; only the last pass ends the decoding there, so that the
    // rows of the later passes still reach the screen.
    done_ = y_ >= kScreenHeight && (!layout_.interlaced || pass_ >= 3);
  }

  const ImageLayout& layout_;
  PixelStore store_;
  std::int16_t x_, y_;
  int pass_ = 0;
  int row_step_ = kInterlacePasses[0].row_step;
  bool done_ = false;
};

void Decode(GifSource& source, const ImageLayout& layout, PixelStore store) {
  const int clear_code = 1 << layout.minimum_code_size;
  const int end_code = clear_code + 1;
  const int first_free_code = clear_code + 2;
  const int initial_width = layout.minimum_code_size + 1;
  const int initial_limit = (1 << initial_width) - 1;

  auto tables = std::make_unique<Tables>();  // once per image, never per code
  CodeReader reader(source);
  PixelCursor cursor(layout, store);

  int next_free_code = first_free_code;
  int code_width = initial_width, code_limit = initial_limit;
  // A stream that does not open with a clear code is read as if it did, as
  // other decoders read it: its first code makes no table entry.
  bool after_clear = true;
  int previous_code = 0;
  int first_pixel = 0;

  for (;;) {
    int code = reader.read(code_width, code_limit);
    if (code == end_code) return;
    if (code == clear_code) {
      next_free_code = first_free_code;
      code_width = initial_width;
      code_limit = initial_limit;
      after_clear = true;
      continue;
    }
    if (after_clear) {
      // The first code of a new table makes no entry.
      after_clear = false;
      previous_code = first_pixel = code;
      cursor.storePixel(code);
    } else {
      if (code > next_free_code) return;
      int current = code;
      int stack_count = 0;
      if (code == next_free_code) {
        // Not defined yet: the previous string and its own first pixel.
        current = previous_code;
        At(tables->pixel_stack, stack_count++) = static_cast<std::uint16_t>(first_pixel);
      }
      // One test covers the three tables: the prefix and suffix tables
      // share the index, and the stack is as long as they are.
      while (current >= first_free_code) {
        if (current >= kTableSize || stack_count >= kTableSize) [[unlikely]] {
          throw RuntimeError("Subscript out of range");
        }
        tables->pixel_stack[static_cast<std::size_t>(stack_count++)] =
            tables->suffix[static_cast<std::size_t>(current)];
        current = tables->prefix[static_cast<std::size_t>(current)];
      }
      first_pixel = current;
      if (stack_count == 0) {
        cursor.storePixel(first_pixel);  // a root code: one pixel
      } else {
        cursor.storeString(first_pixel, tables->pixel_stack, stack_count);
      }

      if (next_free_code < kTableSize) {
        At(tables->prefix, next_free_code) = static_cast<std::uint16_t>(previous_code);
        At(tables->suffix, next_free_code) = static_cast<std::uint16_t>(first_pixel);
        ++next_free_code;
        if (next_free_code > code_limit && code_width < kMaximumCodeWidth) {
          ++code_width;
          code_limit = code_limit * 2 + 1;
        }
      }
      previous_code = code;
    }
    if (cursor.done()) return;
  }
}

}  // namespace

void DecodeImage(GifSource& source, const ImageLayout& layout, PixelStore store) {
  if (layout.minimum_code_size < 0 || layout.minimum_code_size > kLargestMinimumCodeSize) {
    throw RuntimeError("Subscript out of range");
  }
  Decode(source, layout, store);
}

}  // namespace duvo
