// The decoder alone: code streams in, the mode-13 frame they leave out.
#include "gifview/lzw_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gifview/short_arithmetic.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/internal/screen.h"
#include "tests/gifview/gif_test_files.h"

namespace duvo {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// A pixel that the decoder leaves in the frame.
struct Stored {
  int x, y, colour;
};

// The frame before each decoding: colours 16 to 255 in a pattern, so that a
// pixel of colours 0 to 15 shows wherever it was stored.
int PatternColour(int x, int y) {
  return 16 + (x * 7 + y * 13 + 5) % 240;
}

// The pattern with these pixels stored over it, in their order.
std::vector<std::uint8_t> FrameOf(const std::vector<Stored>& stored) {
  std::vector<std::uint8_t> pixels(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      pixels[static_cast<std::size_t>(y * kWidth + x)] =
          static_cast<std::uint8_t>(PatternColour(x, y));
    }
  }
  for (const Stored& pixel : stored) {
    pixels[static_cast<std::size_t>(pixel.y * kWidth + pixel.x)] =
        static_cast<std::uint8_t>(pixel.colour);
  }
  return pixels;
}

// "" when the frames are the same, else where they first differ.
std::string FirstDifference(const std::vector<std::uint8_t>& actual,
                            const std::vector<std::uint8_t>& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (actual[i] != expected[i]) {
      return "pixel " + std::to_string(i % kWidth) + "," + std::to_string(i / kWidth) + " is " +
             std::to_string(actual[i]) + ", expected " + std::to_string(expected[i]);
    }
  }
  return "";
}

// A memory source that counts what the decoder took.
class CountingSource final : public GifSource {
 public:
  explicit CountingSource(std::vector<std::uint8_t> bytes)
      : bytes_(std::move(bytes)), memory_(bytes_) {}
  void read(std::uint8_t* bytes, std::size_t count) override {
    memory_.read(bytes, count);
    taken_ += count;
  }
  std::size_t taken() const { return taken_; }

 private:
  std::vector<std::uint8_t> bytes_;
  MemoryGifSource memory_;
  std::size_t taken_ = 0;
};

ImageLayout Layout(int left, int top, int width, int height, bool interlaced, int m) {
  ImageLayout layout;
  layout.left = static_cast<std::int16_t>(left);
  layout.top = static_cast<std::int16_t>(top);
  layout.right_end = static_cast<std::int16_t>(left + width);
  layout.bottom_end = static_cast<std::int16_t>(top + height);
  layout.interlaced = interlaced;
  layout.minimum_code_size = m;
  return layout;
}

// The outcome of one decoding: the frame, the error, if any, and the bytes
// taken from the source.
struct Outcome {
  std::vector<std::uint8_t> pixels;
  std::optional<std::string> error;
  std::size_t bytes_taken = 0;
};

// Decodes data into the mode-13 frame, which holds the pattern before.
Outcome Decode(const std::vector<std::uint8_t>& data, const ImageLayout& layout) {
  SetScreenMode(13);
  {
    FrameBufferWriter frame;
    const std::vector<std::uint8_t> pattern = FrameOf({});
    for (int y = 0; y < kHeight; ++y) {
      std::span<std::uint8_t> row = frame.run(0, y, kWidth);
      std::copy_n(pattern.begin() + y * kWidth, kWidth, row.begin());
    }
  }
  const std::uint64_t generation = CurrentScreen().generation;
  CountingSource source(data);
  Outcome outcome;
  try {
    FrameBufferWriter frame;
    DecodeImage(source, layout, frame);
  } catch (const RuntimeError& error) {
    outcome.error = error.what();
  }
  EXPECT_GT(CurrentScreen().generation, generation) << "the screen counts as changed";
  outcome.pixels = CurrentScreen().pixels;
  outcome.bytes_taken = source.taken();
  return outcome;
}

// The rows that hold a stored pixel of colours 0 to 15, and how many such
// pixels the frame holds.
std::set<int> RowsStored(const Outcome& outcome) {
  std::set<int> rows;
  for (std::size_t i = 0; i < outcome.pixels.size(); ++i) {
    if (outcome.pixels[i] < 16) rows.insert(static_cast<int>(i / kWidth));
  }
  return rows;
}
std::size_t PixelsStored(const Outcome& outcome) {
  return static_cast<std::size_t>(
      std::count_if(outcome.pixels.begin(), outcome.pixels.end(), [](auto p) { return p < 16; }));
}

// Packs (code, width) pairs least significant bit first into sub-blocks of
// at most block_size bytes, then the terminator.
std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes,
                                    std::size_t block_size = 255) {
  std::vector<std::uint8_t> packed;
  std::uint32_t bits = 0;
  int count = 0;
  for (auto [code, width] : codes) {
    bits |= static_cast<std::uint32_t>(code) << count;
    count += width;
    while (count >= 8) {
      packed.push_back(static_cast<std::uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < packed.size(); i += block_size) {
    std::size_t length = std::min(block_size, packed.size() - i);
    data.push_back(static_cast<std::uint8_t>(length));
    data.insert(data.end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                packed.begin() + static_cast<std::ptrdiff_t>(i + length));
  }
  data.push_back(0);
  return data;
}

// Every pixel as its own root code, with the code widths a decoder expects
// as its table grows. Codes may follow at `width`, then the end code.
struct CodeList {
  std::vector<std::pair<int, int>> codes;
  int width;
};

CodeList LiteralCodes(int m, const std::vector<int>& pixels, bool leading_clear = true) {
  const int clear = 1 << m, first_free = clear + 2;
  int width = m + 1, limit = (1 << width) - 1, next_free = first_free;
  CodeList list;
  if (leading_clear) list.codes.push_back({clear, width});
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    list.codes.push_back({pixels[i], width});
    if (i == 0 || next_free >= 4096) continue;  // the first code makes no entry
    ++next_free;
    if (next_free > limit && width < 12) {
      ++width;
      limit = limit * 2 + 1;
    }
  }
  list.width = width;
  return list;
}

std::vector<std::uint8_t> LiteralStream(int m, const std::vector<int>& pixels,
                                        bool leading_clear = true) {
  CodeList list = LiteralCodes(m, pixels, leading_clear);
  list.codes.push_back({(1 << m) + 1, list.width});
  return PackCodes(list.codes);
}

std::vector<Stored> Row(int left, int y, const std::vector<int>& colours) {
  std::vector<Stored> row;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    row.push_back({left + static_cast<int>(i), y, colours[i]});
  }
  return row;
}

struct ByteCase {
  const char* name;
  std::vector<std::uint8_t> data;
  std::vector<int> colours;  // stored from (5, 7) on, in one row; the rest is left
  bool fails;                // a run-time error after those stores
};

TEST(LzwDecoder, ByteLevelStreams) {
  const ByteCase cases[] = {
      {"clear, 0, end", {0x02, 0x44, 0x01, 0x00}, {0}, false},
      {"clear, 1, next free code, end", {0x02, 0x8C, 0x0B, 0x00}, {1, 1, 1}, false},
      {"width grows after entry 7", {0x03, 0x8C, 0x66, 0x05, 0x00}, {1, 2, 3, 1, 2}, false},
      {"end right after clear", {0x01, 0x2C, 0x00}, {}, false},
      {"two clears act as one", {0x02, 0x24, 0x0A, 0x00}, {0}, false},
      {"no leading clear code", {0x02, 0x71, 0x01, 0x00}, {1, 1, 1}, false},
      {"code above next free code ends quietly", {0x02, 0xCC, 0x01, 0x00}, {1}, false},
      {"terminator before the end code", {0x01, 0x8C, 0x00}, {1}, true},
      {"end of file before the end code", {0x01, 0x8C}, {1}, true},
      {"empty image data", {0x00}, {}, true},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = Decode(c.data, Layout(5, 7, 50, 10, false, 2));
    EXPECT_EQ(FirstDifference(outcome.pixels, FrameOf(Row(5, 7, c.colours))), "");
    EXPECT_EQ(outcome.error.has_value(), c.fails);
  }
}

TEST(LzwDecoder, ReadsNothingAfterTheEndCode) {
  std::vector<std::uint8_t> data = {0x03, 0x8C, 0x66, 0x05, 0x00, 0x3B, 0x77};
  Outcome outcome = Decode(data, Layout(0, 0, 50, 10, false, 2));
  EXPECT_EQ(outcome.bytes_taken, 4u);  // length byte and the one sub-block
  EXPECT_FALSE(outcome.error);
}

TEST(LzwDecoder, SubBlocksMayCutCodesAnywhere) {
  std::vector<int> pixels;
  for (int i = 0; i < 300; ++i) pixels.push_back(i * 5 % 16);
  Outcome whole = Decode(LiteralStream(4, pixels), Layout(0, 0, 20, 15, false, 4));
  ASSERT_FALSE(whole.error);
  std::vector<Stored> expected;
  for (int i = 0; i < 300; ++i)
    expected.push_back({i % 20, i / 20, pixels[static_cast<std::size_t>(i)]});
  ASSERT_EQ(FirstDifference(whole.pixels, FrameOf(expected)), "");
  for (std::size_t block_size : {1u, 2u, 3u, 7u, 8u, 9u, 13u, 254u}) {
    SCOPED_TRACE(block_size);
    // Re-pack the same bits in short sub-blocks.
    std::vector<std::uint8_t> data = LiteralStream(4, pixels), bits, repacked;
    for (std::size_t i = 0; data[i] != 0; i += data[i] + 1u) {
      bits.insert(bits.end(), data.begin() + static_cast<std::ptrdiff_t>(i + 1),
                  data.begin() + static_cast<std::ptrdiff_t>(i + 1 + data[i]));
    }
    for (std::size_t i = 0; i < bits.size(); i += block_size) {
      std::size_t length = std::min(block_size, bits.size() - i);
      repacked.push_back(static_cast<std::uint8_t>(length));
      repacked.insert(repacked.end(), bits.begin() + static_cast<std::ptrdiff_t>(i),
                      bits.begin() + static_cast<std::ptrdiff_t>(i + length));
    }
    repacked.push_back(0);
    EXPECT_EQ(
        FirstDifference(Decode(repacked, Layout(0, 0, 20, 15, false, 4)).pixels, whole.pixels), "");
  }
}

// Every minimum code size the decoder takes, with more codes than the table
// holds, so that the width reaches 12 and stays there.
TEST(LzwDecoder, EveryMinimumCodeSizeUpTo11) {
  for (int m = 0; m <= 11; ++m) {
    SCOPED_TRACE(m);
    std::vector<int> pixels;
    std::vector<Stored> expected;
    for (int i = 0; i < 5000; ++i) {
      int value = (i * 7919) % (1 << m);
      pixels.push_back(value);
      expected.push_back({i % 100, i / 100, value & 255});
    }
    Outcome outcome = Decode(LiteralStream(m, pixels), Layout(0, 0, 100, 50, false, m));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(FirstDifference(outcome.pixels, FrameOf(expected)), "");
  }
}

TEST(LzwDecoder, TheTableHoldsCodesUpTo4095) {
  // Literal codes make entries 258 to 4095 (m = 8); entry 4095 is the last
  // two pixels. With the table full, code 4095 neither grows it nor counts
  // as the next free code.
  std::vector<int> pixels;
  for (int i = 0; i <= 3838; ++i) pixels.push_back(i * 13 % 251);
  CodeList list = LiteralCodes(8, pixels);
  ASSERT_EQ(list.width, 12);
  list.codes.insert(list.codes.end(), {{4095, 12}, {4095, 12}, {257, 12}});
  Outcome outcome = Decode(PackCodes(list.codes), Layout(0, 0, 320, 200, false, 8));
  ASSERT_FALSE(outcome.error);
  std::vector<int> colours = pixels;
  colours.insert(colours.end(), {pixels[3837], pixels[3838], pixels[3837], pixels[3838]});
  std::vector<Stored> expected;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    expected.push_back({static_cast<int>(i) % kWidth, static_cast<int>(i) / kWidth, colours[i]});
  }
  EXPECT_EQ(FirstDifference(outcome.pixels, FrameOf(expected)), "");
}

// Codes wider than 12 bits cannot be held; such a stream is refused before
// any of it is read.
TEST(LzwDecoder, MinimumCodeSizeAbove11IsRefusedUnread) {
  for (int m : {12, 15, 16, 255}) {
    SCOPED_TRACE(m);
    Outcome outcome = Decode({0x02, 0xFF, 0xFF, 0x00}, Layout(0, 0, 10, 10, false, m));
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(outcome.bytes_taken, 0u);
    EXPECT_EQ(FirstDifference(outcome.pixels, FrameOf({})), "");
  }
}

TEST(LzwDecoder, PrefixChainThatNeverEndsIsAnError) {
  // After a clear code, code 6 (the first free code) stands for itself; the
  // entry that the next 6 makes points at itself.
  Outcome outcome =
      Decode(PackCodes({{4, 3}, {6, 3}, {6, 3}, {6, 3}, {5, 3}}), Layout(0, 0, 320, 200, false, 2));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(*outcome.error, "Subscript out of range");
}

std::vector<int> Counting(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(i % 16);
  return values;
}

// The rows in the order the decoder fills them, from streams cut after the
// first k rows' pixels (then the end code) for k = 1 to rows: each fills
// the rows of the one before, and one more where that row is on the screen.
std::vector<int> RowsInDecodeOrder(const ImageLayout& layout, int width, int rows) {
  std::vector<int> order;
  std::set<int> before;
  for (int k = 1; k <= rows; ++k) {
    const Outcome outcome = Decode(LiteralStream(4, Counting(width * k)), layout);
    EXPECT_FALSE(outcome.error) << "cut after " << k << " rows";
    const std::set<int> filled = RowsStored(outcome);
    EXPECT_TRUE(std::includes(filled.begin(), filled.end(), before.begin(), before.end()))
        << "cut after " << k << " rows";
    std::vector<int> added;
    std::set_difference(filled.begin(), filled.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    EXPECT_LE(added.size(), 1u) << "cut after " << k << " rows";
    order.insert(order.end(), added.begin(), added.end());
    before = filled;
  }
  return order;
}

TEST(LzwDecoder, InterlacedRowOrder) {
  struct Case {
    int top, height;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {10, 16, {10, 18, 14, 22, 12, 16, 20, 24, 11, 13, 15, 17, 19, 21, 23, 25}},
      {0, 5, {0, 4, 2, 1, 3}},
      // Passes with no rows are skipped, not drawn below the image.
      {20, 1, {20}},
      {20, 2, {20, 21}},
      {20, 3, {20, 22, 21}},
      {20, 4, {20, 22, 21, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const ImageLayout layout = Layout(1, c.top, 3, c.height, true, 4);
    EXPECT_EQ(RowsInDecodeOrder(layout, 3, c.height), c.rows);
  }
}

TEST(LzwDecoder, InterlacedTallerThanTheScreenFillsEveryRow) {
  // Every pass runs past row 199; the later passes still fill their rows.
  Outcome outcome = Decode(LiteralStream(4, Counting(2 * 240)), Layout(0, 0, 2, 240, true, 4));
  EXPECT_FALSE(outcome.error);
  const std::set<int> rows = RowsStored(outcome);
  EXPECT_EQ(rows.size(), 200u);
  EXPECT_EQ(*rows.rbegin(), 199);
  EXPECT_EQ(PixelsStored(outcome), 400u);
}

std::vector<int> EveryRow(int from, int to, int step) {
  std::vector<int> rows;
  for (int y = from; y <= to; y += step) rows.push_back(y);
  return rows;
}

// Interlaced pictures of at most 200 rows end, like any other, with the
// code during which a row past the screen's bottom is reached, in whatever
// pass; only taller ones go on into the later passes.
TEST(LzwDecoder, InterlacedPicturesEndOnceARowPassesTheBottom) {
  struct Case {
    const char* name;
    int width, top, height;
    int rows_in_stream;  // then the end code; or, where cut, the terminator
    bool cut;
    std::vector<int> rows;
  };
  std::vector<int> all_passes_from_150;
  for (auto [first, step] : {std::pair{150, 8}, {154, 8}, {152, 4}, {151, 2}}) {
    std::vector<int> pass = EveryRow(first, 199, step);
    all_passes_from_150.insert(all_passes_from_150.end(), pass.begin(), pass.end());
  }
  const Case cases[] = {
      {"1x100 at top 150", 1, 150, 100, 100, false, EveryRow(150, 198, 8)},
      {"30x150 at top 120", 30, 120, 150, 150, false, EveryRow(120, 192, 8)},
      {"200 rows at top 150", 2, 150, 200, 200, false, EveryRow(150, 198, 8)},
      {"201 rows at top 150 go on to the last pass", 2, 150, 201, 201, false, all_passes_from_150},
      // The stream breaks off after what the decoder takes.
      {"16 rows at top 250, cut after the first row", 3, 250, 16, 1, true, {}},
      // Row 206 is the image's bottom end: the second pass starts at 194,
      // and its next row, 202, ends the picture.
      {"16 rows at top 190, cut in the second pass", 3, 190, 16, 3, true, {190, 198, 194}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodeList list = LiteralCodes(4, Counting(c.width * c.rows_in_stream));
    if (!c.cut) list.codes.push_back({17, list.width});
    const ImageLayout layout = Layout(7, c.top, c.width, c.height, true, 4);
    Outcome outcome = Decode(PackCodes(list.codes), layout);
    EXPECT_FALSE(outcome.error) << *outcome.error;
    EXPECT_EQ(RowsStored(outcome), std::set<int>(c.rows.begin(), c.rows.end()));
    EXPECT_EQ(PixelsStored(outcome), c.rows.size() * static_cast<std::size_t>(c.width));
    EXPECT_EQ(RowsInDecodeOrder(layout, c.width, c.rows_in_stream), c.rows);
  }
}

TEST(LzwDecoder, ColumnsPastTheScreenAreDropped) {
  Outcome outcome = Decode(LiteralStream(4, Counting(80)), Layout(300, 3, 40, 2, false, 4));
  std::vector<Stored> expected;
  for (int y = 3; y <= 4; ++y) {
    for (int x = 300; x < 320; ++x) expected.push_back({x, y, (x - 300 + 40 * (y - 3)) % 16});
  }
  EXPECT_EQ(FirstDifference(outcome.pixels, FrameOf(expected)), "");
}

TEST(LzwDecoder, StopsWithTheCodeThatReachesRow200) {
  // 320 x 240 of one-pixel codes: the last code stored is the one at
  // (319, 199); the decoder reads no further sub-block.
  std::vector<int> pixels(320 * 240, 9);
  std::vector<std::uint8_t> data = LiteralStream(4, pixels);
  Outcome outcome = Decode(data, Layout(0, 0, 320, 240, false, 4));
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(FirstDifference(outcome.pixels, std::vector<std::uint8_t>(320 * 200, 9)), "");
  EXPECT_LT(outcome.bytes_taken, data.size() * 200 / 240 + 256);
}

TEST(LzwDecoder, OffScreenPositionsAreDroppedButCounted) {
  // An image above and left of the screen: only its lower right corner
  // shows.
  Outcome outcome = Decode(LiteralStream(4, Counting(16)), Layout(-2, -2, 4, 4, false, 4));
  EXPECT_EQ(
      FirstDifference(outcome.pixels, FrameOf({{0, 0, 10}, {1, 0, 11}, {0, 1, 14}, {1, 1, 15}})),
      "");
}

TEST(LzwDecoder, PositionsPast32767AreAnOverflow) {
  struct Case {
    const char* name;
    ImageLayout layout;
    int pixels;
  };
  const Case cases[] = {
      // Width 0: the row never ends and x runs on.
      {"x", Layout(0, 0, 0, 1, false, 4), 40000},
      // Rows past the screen end the decoding, but the very first advance
      // can already leave the range.
      {"y", Layout(0, 32767, 1, 0, false, 4), 20},
      {"interlaced y", Layout(0, 32760, 1, 7, true, 4), 20},
      {"interlaced y, taller than the screen", Layout(0, 32560, 1, 207, true, 4), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = Decode(LiteralStream(4, std::vector<int>(c.pixels, 1)), c.layout);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, "Overflow");
  }
}

// The decoding as it is defined, one pixel at a time through a stack: a
// model small enough to read, for the decoder's strings written straight
// into the frame, last pixel first, and skipped where they land off the
// screen. Codes are read bit by bit, each sub-block whole when a code needs
// a bit of it.
class PlainDecoder {
 public:
  PlainDecoder(GifSource& source, const ImageLayout& layout, std::vector<std::uint8_t>& pixels)
      : source_(source), layout_(layout), pixels_(pixels), x_(layout.left), y_(layout.top) {}

  void run() {
    const int m = layout_.minimum_code_size;
    if (m < 0 || m > 11) throw RuntimeError("Subscript out of range");
    const int clear = 1 << m, end = clear + 1, first_free = clear + 2;
    int width = m + 1, next_free = first_free;
    bool after_clear = true;  // also before the first clear
    int last_code = 0, last_first = 0;
    for (;;) {
      const int code = readCode(width);
      if (code == end) return;
      if (code == clear) {
        width = m + 1;
        next_free = first_free;
        after_clear = true;
        continue;
      }
      if (after_clear) {  // makes no entry, whatever the code
        after_clear = false;
        store(code);
        last_code = last_first = code;
        if (done_) return;
        continue;
      }
      int first = code;
      if (code < clear) {
        store(code);
      } else {
        if (code > next_free) return;
        std::vector<int> stack;  // the string from its last pixel back
        int current = code;
        if (code == next_free) {
          stack.push_back(last_first);
          current = last_code;
        }
        while (current >= first_free) {
          if (current >= 4096 || stack.size() >= 4096) throw RuntimeError("Subscript out of range");
          stack.push_back(suffix_[static_cast<std::size_t>(current)]);
          current = prefix_[static_cast<std::size_t>(current)];
        }
        first = current;
        store(current);
        for (auto pixel = stack.rbegin(); pixel != stack.rend(); ++pixel) store(*pixel);
      }
      if (next_free < 4096) {
        prefix_[static_cast<std::size_t>(next_free)] = last_code;
        suffix_[static_cast<std::size_t>(next_free)] = first;
        ++next_free;
        if (next_free > (1 << width) - 1 && width < 12) ++width;
      }
      last_code = code;
      last_first = first;
      if (done_) return;
    }
  }

 private:
  int readCode(int width) {
    int code = 0;
    for (int i = 0; i < width; ++i) {
      if (bits_ == 0) {
        if (block_position_ == block_.size()) {
          block_.assign(source_.readByte(), 0);
          source_.read(block_.data(), block_.size());
          block_position_ = 0;
          if (block_.empty()) throw RuntimeError("Illegal function call");
        }
        byte_ = block_[block_position_++];
        bits_ = 8;
      }
      code |= (byte_ & 1) << i;
      byte_ >>= 1;
      --bits_;
    }
    return code;
  }

  void store(int value) {
    if (x_ >= 0 && x_ < kWidth && y_ >= 0 && y_ < kHeight) {
      pixels_[static_cast<std::size_t>(y_ * kWidth + x_)] = static_cast<std::uint8_t>(value);
    }
    x_ = AddShort(x_, 1);
    if (x_ != layout_.right_end) return;
    x_ = layout_.left;
    if (!layout_.interlaced) {
      y_ = AddShort(y_, 1);
    } else {
      static constexpr int kFirstRows[] = {0, 4, 2, 1}, kSteps[] = {8, 8, 4, 2};
      y_ = AddShort(y_, kSteps[std::min(pass_, 3)]);
      while (y_ >= layout_.bottom_end && pass_ < 4) {
        if (++pass_ < 4) y_ = AddShort(layout_.top, kFirstRows[pass_]);
      }
    }
    const bool taller = layout_.interlaced && layout_.bottom_end - layout_.top > kHeight;
    done_ = y_ >= kHeight && (pass_ >= 3 || !taller);
  }

  GifSource& source_;
  const ImageLayout layout_;
  std::vector<std::uint8_t>& pixels_;
  std::vector<std::uint8_t> block_;
  std::size_t block_position_ = 0;
  int byte_ = 0, bits_ = 0;
  std::int16_t x_, y_;
  int pass_ = 0;
  bool done_ = false;
  std::vector<int> prefix_ = std::vector<int>(4096), suffix_ = std::vector<int>(4096);
};

Outcome DecodePlainly(const std::vector<std::uint8_t>& data, const ImageLayout& layout) {
  CountingSource source(data);
  Outcome outcome;
  outcome.pixels = FrameOf({});
  try {
    PlainDecoder(source, layout, outcome.pixels).run();
  } catch (const RuntimeError& error) {
    outcome.error = error.what();
  }
  outcome.bytes_taken = source.taken();
  return outcome;
}

// The code stream of a picture as giflib's encoder writes it, and its
// minimum code size.
struct Stream {
  std::string name;
  std::vector<std::uint8_t> data;
  int m;
};

Stream EncodedStream(const std::string& name, int width, int height, int colour_bits,
                     testing::Pattern pattern) {
  std::vector<std::uint8_t> file =
      testing::EncodeGif87a(testing::MakePicture(width, height, colour_bits, pattern));
  // Header, global map, image descriptor; then the minimum code size.
  std::size_t at = 13 + 3 * (std::size_t{1} << colour_bits) + 10;
  return {name,
          std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(at) + 1, file.end()),
          file[at]};
}

// Over real streams, a cut one and malformed ones, under layouts that cross
// every edge of the screen: the frame, the error and the bytes taken are
// those of the plain decoding.
TEST(LzwDecoder, FrameShowsWhatThePlainDecodingStores) {
  std::vector<Stream> streams = {
      EncodedStream("long strings", 600, 60, 8, testing::Pattern::Gradient),
      EncodedStream("noise with clear codes", 200, 50, 4, testing::Pattern::Noise),
  };
  Stream cut = streams[0];
  cut.name = "cut off inside the stream";
  cut.data.resize(cut.data.size() / 2);
  cut.data.push_back(0);
  streams.push_back(cut);
  // m = 2. A first table makes 6 = 1 2 and 7 = 2 3 (and widens the codes);
  // after the clear the first code, 7, stands for itself, and 6, then the
  // next free code, follows the old entry 7: its string, 2 3 7, is longer
  // than the lengths in the table say.
  streams.push_back(
      {"first code after a clear above the end code",
       PackCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {7, 3}, {6, 3}, {6, 3}, {5, 4}}), 2});
  streams.push_back(
      {"a prefix chain that never ends", PackCodes({{4, 3}, {6, 3}, {6, 3}, {6, 3}, {5, 3}}), 2});
  struct Place {
    int left, top, width, height;
    bool interlaced;
  };
  const Place places[] = {
      {0, 0, 320, 200, false},       {0, 0, 600, 60, false},      {-7, -3, 333, 210, false},
      {300, 5, 40, 100, false},      {250, 190, 1000, 40, false}, {10, -50, 123, 400, true},
      {0, 195, 50, 4, true},         {5, 5, 0, 3, false},         {32000, 0, 767, 10, false},
      {-1000, 100, 1100, 30, false}, {3, 150, 200, 100, true},
  };
  for (const Stream& stream : streams) {
    for (const Place& place : places) {
      SCOPED_TRACE(stream.name + " at " + std::to_string(place.left) + "," +
                   std::to_string(place.top) + " " + std::to_string(place.width) + "x" +
                   std::to_string(place.height) + (place.interlaced ? " interlaced" : ""));
      ImageLayout layout =
          Layout(place.left, place.top, place.width, place.height, place.interlaced, stream.m);
      const Outcome plain = DecodePlainly(stream.data, layout);
      const Outcome framed = Decode(stream.data, layout);
      EXPECT_EQ(FirstDifference(framed.pixels, plain.pixels), "");
      EXPECT_EQ(framed.error, plain.error);
      EXPECT_EQ(framed.bytes_taken, plain.bytes_taken);
    }
  }
}

}  // namespace
}  // namespace duvo
