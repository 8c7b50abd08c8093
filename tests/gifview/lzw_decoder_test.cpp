// The decoder alone: code streams in, the pixel stores it makes out.
#include "gifview/lzw_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/internal/screen.h"
#include "tests/gifview/gif_test_files.h"

namespace duvo {
namespace {

struct Stored {
  int x, y, colour;
  bool operator==(const Stored&) const = default;
};

std::vector<Stored> g_stored;

void Record(int x, int y, int colour) {
  g_stored.push_back({x, y, colour});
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

// The outcome of one decoding: the stores and the error, if any.
struct Outcome {
  std::vector<Stored> stored;
  std::optional<std::string> error;
  std::size_t bytes_taken = 0;
};

Outcome Decode(const std::vector<std::uint8_t>& data, const ImageLayout& layout) {
  g_stored.clear();
  CountingSource source(data);
  Outcome outcome;
  try {
    DecodeImage(source, layout, &Record);
  } catch (const RuntimeError& error) {
    outcome.error = error.what();
  }
  outcome.stored = g_stored;
  outcome.bytes_taken = source.taken();
  return outcome;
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
  std::vector<int> colours;  // stored from (5, 7) on, in one row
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
    EXPECT_EQ(outcome.stored, Row(5, 7, c.colours));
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
  ASSERT_EQ(whole.stored.size(), 300u);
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
    EXPECT_EQ(Decode(repacked, Layout(0, 0, 20, 15, false, 4)).stored, whole.stored);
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
    EXPECT_EQ(outcome.stored, expected);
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
  std::vector<int> expected = pixels;
  expected.insert(expected.end(), {pixels[3837], pixels[3838], pixels[3837], pixels[3838]});
  ASSERT_EQ(outcome.stored.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(outcome.stored[i].colour, expected[i]) << i;
  }
}

// Codes wider than 12 bits cannot be held; such a stream is refused before
// any of it is read.
TEST(LzwDecoder, MinimumCodeSizeAbove11IsRefusedUnread) {
  for (int m : {12, 15, 16, 255}) {
    SCOPED_TRACE(m);
    Outcome outcome = Decode({0x02, 0xFF, 0xFF, 0x00}, Layout(0, 0, 10, 10, false, m));
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(outcome.bytes_taken, 0u);
    EXPECT_TRUE(outcome.stored.empty());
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

std::vector<int> RowsInStoreOrder(const std::vector<Stored>& stored) {
  std::vector<int> rows;
  for (const Stored& pixel : stored) {
    if (rows.empty() || rows.back() != pixel.y) rows.push_back(pixel.y);
  }
  return rows;
}

std::vector<int> Counting(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(i % 16);
  return values;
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
    Outcome outcome =
        Decode(LiteralStream(4, Counting(3 * c.height)), Layout(1, c.top, 3, c.height, true, 4));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(RowsInStoreOrder(outcome.stored), c.rows);
  }
}

TEST(LzwDecoder, InterlacedTallerThanTheScreenFillsEveryRow) {
  // Every pass runs past row 199; the later passes still fill their rows.
  Outcome outcome = Decode(LiteralStream(4, Counting(2 * 240)), Layout(0, 0, 2, 240, true, 4));
  EXPECT_FALSE(outcome.error);
  std::set<int> rows;
  for (const Stored& pixel : outcome.stored) rows.insert(pixel.y);
  EXPECT_EQ(rows.size(), 200u);
  EXPECT_EQ(*rows.rbegin(), 199);
  EXPECT_EQ(outcome.stored.size(), 400u);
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
    Outcome outcome = Decode(PackCodes(list.codes), Layout(7, c.top, c.width, c.height, true, 4));
    EXPECT_FALSE(outcome.error) << *outcome.error;
    EXPECT_EQ(RowsInStoreOrder(outcome.stored), c.rows);
    EXPECT_EQ(outcome.stored.size(), c.rows.size() * static_cast<std::size_t>(c.width));
  }
}

TEST(LzwDecoder, ColumnsPastTheScreenAreDropped) {
  Outcome outcome = Decode(LiteralStream(4, Counting(80)), Layout(300, 3, 40, 2, false, 4));
  std::vector<Stored> expected;
  for (int y = 3; y <= 4; ++y) {
    for (int x = 300; x < 320; ++x) expected.push_back({x, y, (x - 300 + 40 * (y - 3)) % 16});
  }
  EXPECT_EQ(outcome.stored, expected);
}

TEST(LzwDecoder, StopsWithTheCodeThatReachesRow200) {
  // 320 x 240 of one-pixel codes: the last code stored is the one at
  // (319, 199); the decoder reads no further sub-block.
  std::vector<int> pixels(320 * 240, 9);
  std::vector<std::uint8_t> data = LiteralStream(4, pixels);
  Outcome outcome = Decode(data, Layout(0, 0, 320, 240, false, 4));
  EXPECT_FALSE(outcome.error);
  ASSERT_EQ(outcome.stored.size(), 320u * 200u);
  EXPECT_EQ(outcome.stored.back(), (Stored{319, 199, 9}));
  EXPECT_LT(outcome.bytes_taken, data.size() * 200 / 240 + 256);
}

TEST(LzwDecoder, OffScreenPositionsAreDroppedButCounted) {
  // An image above and left of the screen: only its lower right corner
  // shows.
  Outcome outcome = Decode(LiteralStream(4, Counting(16)), Layout(-2, -2, 4, 4, false, 4));
  EXPECT_EQ(outcome.stored, (std::vector<Stored>{{0, 0, 10}, {1, 0, 11}, {0, 1, 14}, {1, 1, 15}}));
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

// The production path writes whole strings straight into the frame buffer,
// last pixel first, and skips strings that land off the screen. Over real
// streams, a cut one and malformed ones, under layouts that cross every edge
// of the screen, it must leave exactly the frame that the stores one by one
// leave, end with the same error and take the same bytes.

struct FrameOutcome {
  std::vector<std::uint8_t> pixels;
  std::optional<std::string> error;
  std::size_t bytes_taken = 0;
};

int PatternColour(int x, int y) {
  return (x * 7 + y * 13 + 5) & 255;
}

FrameOutcome DecodeIntoFrame(const std::vector<std::uint8_t>& data, const ImageLayout& layout) {
  SetScreenMode(13);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) StorePixel(x, y, PatternColour(x, y));
  }
  const std::uint64_t generation = CurrentScreen().generation;
  CountingSource source(data);
  FrameOutcome outcome;
  try {
    FrameBufferWriter frame;
    DecodeImage(source, layout, frame);
  } catch (const RuntimeError& error) {
    outcome.error = error.what();
  }
  EXPECT_GT(CurrentScreen().generation, generation);
  outcome.pixels = CurrentScreen().pixels;
  outcome.bytes_taken = source.taken();
  return outcome;
}

std::vector<std::uint8_t> FrameOfStores(const std::vector<Stored>& stored) {
  std::vector<std::uint8_t> pixels(320 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      pixels[static_cast<std::size_t>(y * 320 + x)] =
          static_cast<std::uint8_t>(PatternColour(x, y));
    }
  }
  for (const Stored& pixel : stored) {
    pixels[static_cast<std::size_t>(pixel.y * 320 + pixel.x)] =
        static_cast<std::uint8_t>(pixel.colour);
  }
  return pixels;
}

std::string FirstDifference(const std::vector<std::uint8_t>& actual,
                            const std::vector<std::uint8_t>& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (actual[i] != expected[i]) {
      return "pixel " + std::to_string(i % 320) + "," + std::to_string(i / 320) + " is " +
             std::to_string(actual[i]) + ", expected " + std::to_string(expected[i]);
    }
  }
  return "";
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

TEST(LzwDecoder, FrameBufferShowsWhatTheStoresShow) {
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
      Outcome stored = Decode(stream.data, layout);
      FrameOutcome framed = DecodeIntoFrame(stream.data, layout);
      EXPECT_EQ(FirstDifference(framed.pixels, FrameOfStores(stored.stored)), "");
      EXPECT_EQ(framed.error, stored.error);
      EXPECT_EQ(framed.bytes_taken, stored.bytes_taken);
    }
  }
}

}  // namespace
}  // namespace duvo
