#include "gifview/lzw_decoder.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "gifview/pixel_cursor.h"
#include "platform/errors.h"

namespace duvo {
namespace {

constexpr int kTableSize = 4096;  // codes are at most 12 bits wide
constexpr int kMaximumCodeWidth = 12;
// Codes wider than 12 bits would index past the tables. Such a stream is
// refused before a single byte of it is read, so every size that is refused
// is refused alike, whatever its bytes hold.
constexpr int kLargestMinimumCodeSize = 11;

// The entry at index of table; an index outside it raises RuntimeError.
// Table accesses go through here, or test their index range once for a
// whole inner loop.
template <typename Table>
inline auto& At(Table& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) [[unlikely]] {
    throw RuntimeError("Subscript out of range");
  }
  return table[static_cast<std::size_t>(index)];
}

// One table entry per code. Prefix and suffix are the code's string as the
// decoding defines it; length and first pixel only hold in a sound table
// (see Decode), where they let a string be written last pixel first, or
// skipped, without a stack.
struct Entry {
  std::uint16_t prefix = 0;
  std::uint16_t suffix = 0;
  std::uint16_t length = 0;
  std::uint16_t first_pixel = 0;
};

using EntryTable = std::array<Entry, kTableSize>;
using PixelStack = std::array<std::uint16_t, kTableSize>;

struct Tables {
  EntryTable entries{};
  PixelStack pixel_stack{};
};

// The bits of the code stream not yet taken, the earliest at bit 0. The
// decoding loop keeps them in locals, apart from the sub-block buffer.
struct Bits {
  std::uint64_t value = 0;
  int count = 0;
};

// Codes from the data sub-blocks, least significant bit first: a code's low
// bits come from the earlier byte. The bytes of the buffered sub-block are
// taken into a 64-bit buffer several at a time, which gives the same codes
// as dividing the last byte down by 2^(8 - bits held) and adding each new
// byte times 2^(bits held); the next sub-block is read only when a code
// needs a bit of it.
class CodeReader {
 public:
  explicit CodeReader(GifSource& source) : source_(source) {}

  // The next code, code_width bits wide and at most code_limit; takes more
  // bytes into bits when they hold fewer than code_width.
  int read(Bits& bits, int code_width, int code_limit) {
    if (bits.count < code_width) [[unlikely]]
      bits = refill(bits, code_width);
    int code = static_cast<int>(bits.value & static_cast<std::uint32_t>(code_limit));
    bits.value >>= code_width;
    bits.count -= code_width;
    return code;
  }

 private:
  // bits with whole bytes added from the sub-blocks until they hold at
  // least code_width bits.
  Bits refill(Bits bits, int code_width) {
    do {
      if (block_position_ == block_length_) readSubBlock();
      if constexpr (std::endian::native == std::endian::little) {
        if (block_length_ - block_position_ >= 8) {
          // As many whole bytes as the buffer takes: 7 while it is empty.
          std::uint64_t word;
          std::memcpy(&word, block_.data() + block_position_, sizeof word);
          int taken = (63 - bits.count) / 8;
          int count = bits.count + 8 * taken;
          bits.value |= (word << bits.count) & ((std::uint64_t{1} << count) - 1);
          bits.count = count;
          block_position_ += taken;
          continue;
        }
      }
      while (bits.count <= 56 && block_position_ < block_length_) {
        bits.value |= std::uint64_t{block_[static_cast<std::size_t>(block_position_++)]}
                      << bits.count;
        bits.count += 8;
      }
    } while (bits.count < code_width);
    return bits;
  }

  // Reads the next sub-block whole: its length byte, then its bytes. A
  // length of 0 here means the stream broke off inside a code, which
  // raises RuntimeError: the buffer holds no byte to take.
  void readSubBlock() {
    block_length_ = source_.readByte();
    source_.read(block_.data(), static_cast<std::size_t>(block_length_));
    block_position_ = 0;
    if (block_length_ == 0) throw RuntimeError("Illegal function call");
  }

  GifSource& source_;
  std::array<std::uint8_t, 255> block_{};
  int block_length_ = 0, block_position_ = 0;  // position 0-based here
};

// The string of a code just stored: what the next table entry, and a code
// that the table does not define yet, are made from.
struct CodeString {
  int code;
  int length;
  int first_pixel;
};

// What grows with the table: the code that the next entry gets, and the
// width of the codes, with the largest code of that width.
struct CodeSpace {
  int next_free_code;
  int code_width;
  int code_limit;
};

// The steps of the decoding loop, one call per code. They are small and
// inline, so that once inlined the loop's state stays in registers, out of
// reach of the pixel stores; gif_bench shows when that no longer holds.

// Writes the string of code into run, which holds its length pixels within
// one row on the screen, last pixel first along the prefix chain, moves the
// cursor past it and returns its first pixel. A code that the table does
// not define yet is the last string followed by that string's first pixel.
// Only for a sound table: there the lengths hold and every chain ends at a
// root in length - 1 steps.
inline int WriteStringBackToFront(PixelCursor& cursor, std::uint8_t* run, const EntryTable& entries,
                                  int first_free_code, int code, bool undefined,
                                  const CodeString& last, int length) {
  std::uint8_t* pixel = run + length - 1;
  int current = code;
  if (undefined) {
    *pixel-- = static_cast<std::uint8_t>(last.first_pixel);
    current = last.code;
  }
  // Codes, and so prefixes, are at most 12 bits: they all index the table.
  while (current >= first_free_code) {
    const Entry& link = entries[static_cast<std::size_t>(current)];
    *pixel-- = static_cast<std::uint8_t>(link.suffix);
    current = link.prefix;
  }
  *pixel = static_cast<std::uint8_t>(current);
  cursor.skip(length);
  return current;
}

// Moves the cursor past the string of a code, which lies off the screen
// within one row, and returns its first pixel, which the table holds. Only
// for a sound table.
inline int SkipStringOffScreen(PixelCursor& cursor, const Entry& entry, bool undefined,
                               const CodeString& last, int length) {
  cursor.skip(length);
  return undefined ? last.first_pixel : entry.first_pixel;
}

// Stores the string of code through the pixel stack, first pixel first, and
// returns that pixel and the string's length: a string that crosses a row's
// end or the screen's edge, and any string of a table that is not sound.
// Every step tests its index, so a chain that never reaches a root raises
// RuntimeError.
inline int StackString(PixelCursor& cursor, const EntryTable& entries, PixelStack& stack,
                       int first_free_code, int code, bool undefined, const CodeString& last,
                       int& length) {
  int current = code;
  int stack_count = 0;
  if (undefined) {
    current = last.code;
    At(stack, stack_count++) = static_cast<std::uint16_t>(last.first_pixel);
  }
  // One test covers both tables: the stack is as long as the table.
  while (current >= first_free_code) {
    if (current >= kTableSize || stack_count >= kTableSize) [[unlikely]] {
      throw RuntimeError("Subscript out of range");
    }
    const Entry& link = entries[static_cast<std::size_t>(current)];
    stack[static_cast<std::size_t>(stack_count++)] = link.suffix;
    current = link.prefix;
  }
  cursor.storeString(current, std::span(stack).first(static_cast<std::size_t>(stack_count)));
  length = stack_count + 1;
  return current;
}

// Adds the entry that the last string followed by first_pixel makes, while
// the table has room, and widens the codes once the next free code needs
// another bit (up to 12).
inline void AddEntry(EntryTable& entries, CodeSpace& space, const CodeString& last,
                     int first_pixel) {
  // The test is the index test: the next free code is never below the
  // first free code.
  if (space.next_free_code >= kTableSize) return;
  Entry& entry = entries[static_cast<std::size_t>(space.next_free_code)];
  entry.prefix = static_cast<std::uint16_t>(last.code);
  entry.suffix = static_cast<std::uint16_t>(first_pixel);
  entry.length = static_cast<std::uint16_t>(last.length + 1);
  entry.first_pixel = static_cast<std::uint16_t>(last.first_pixel);
  ++space.next_free_code;
  if (space.next_free_code > space.code_limit && space.code_width < kMaximumCodeWidth) {
    ++space.code_width;
    space.code_limit = space.code_limit * 2 + 1;
  }
}

// Decodes the code stream into frame until the end code, a code above the
// next free code or the done flag.
void Decode(GifSource& source, const ImageLayout& layout, FrameBufferWriter& frame) {
  const int clear_code = 1 << layout.minimum_code_size;
  const int end_code = clear_code + 1;
  const int first_free_code = clear_code + 2;
  const int initial_width = layout.minimum_code_size + 1;
  const CodeSpace initial_space = {first_free_code, initial_width, (1 << initial_width) - 1};

  auto tables = std::make_unique<Tables>();  // once per image, never per code
  EntryTable& entries = tables->entries;
  CodeReader reader(source);
  Bits bits;
  PixelCursor cursor(layout, frame);

  CodeSpace space = initial_space;
  // A stream that does not open with a clear code is read as if it did, as
  // giflib reads it: its first code makes no table entry.
  bool after_clear = true;
  // Whether every entry since the last clear has as its prefix a root code
  // or an entry made before it since that clear. Then each prefix chain
  // ends at a root after exactly length - 1 steps, no stack can overflow,
  // and an entry's length and first pixel hold. Only a first code above the
  // end code after a clear breaks that, in a malformed stream; such a table
  // takes the pixel stack for every string, with its tests, until the next
  // clear.
  bool sound_table = true;
  CodeString last = {0, 1, 0};

  for (;;) {
    const int code = reader.read(bits, space.code_width, space.code_limit);
    if (code == end_code) return;
    if (code == clear_code) {
      space = initial_space;
      after_clear = true;
      continue;
    }
    if (after_clear) {
      // The first code of a new table makes no entry.
      after_clear = false;
      sound_table = code < clear_code;
      last = {code, 1, code};
      cursor.storePixel(code);
      if (cursor.done()) return;
      continue;
    }

    int length = 1;
    int first_pixel = code;  // a root code: one pixel
    if (code < clear_code) {
      cursor.storePixel(code);
    } else {
      if (code > space.next_free_code) return;
      // Not defined yet when it is the next free code: the last string
      // followed by that string's own first pixel.
      const bool undefined = code == space.next_free_code;
      bool stored = false;
      if (sound_table) {
        const Entry& entry = entries[static_cast<std::size_t>(code)];
        length = undefined ? last.length + 1 : entry.length;
        if (std::uint8_t* run = cursor.visibleRun(length)) {
          first_pixel = WriteStringBackToFront(cursor, run, entries, first_free_code, code,
                                               undefined, last, length);
          stored = true;
        } else if (cursor.hiddenRun(length)) {
          first_pixel = SkipStringOffScreen(cursor, entry, undefined, last, length);
          stored = true;
        }
      }
      if (!stored) {
        first_pixel = StackString(cursor, entries, tables->pixel_stack, first_free_code, code,
                                  undefined, last, length);
      }
    }
    AddEntry(entries, space, last, first_pixel);
    last = {code, length, first_pixel};
    if (cursor.done()) return;
  }
}

}  // namespace

void DecodeImage(GifSource& source, const ImageLayout& layout, FrameBufferWriter& frame) {
  // Codes wider than 12 bits would index past the tables.
  if (layout.minimum_code_size < 0 || layout.minimum_code_size > kLargestMinimumCodeSize) {
    throw RuntimeError("Subscript out of range");
  }
  Decode(source, layout, frame);
}

}  // namespace duvo
