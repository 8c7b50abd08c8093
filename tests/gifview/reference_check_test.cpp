// The viewer against giflib: pictures encoded by giflib's encoder must show
// exactly what giflib's decoder reads from them, clipped to the screen over
// the background, with the global map at component / 4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gifview/gif_test_files.h"
#include "tests/gifview/viewer_run.h"

namespace duvo::testing {
namespace {

struct CorpusCase {
  std::string name;
  int width, height, left, top, colour_bits;
  bool interlaced;
  Pattern pattern;
  int background;
};

std::vector<CorpusCase> Corpus() {
  std::vector<CorpusCase> corpus;
  // Minimum code sizes 2 to 8 (a 2-colour map still gives 2).
  for (int bits = 1; bits <= 8; ++bits) {
    for (bool interlaced : {false, true}) {
      for (Pattern pattern : {Pattern::Gradient, Pattern::Noise}) {
        corpus.push_back({"full screen, " + std::to_string(bits) + " bits" +
                              (interlaced ? ", interlaced" : "") +
                              (pattern == Pattern::Noise ? ", noise" : ""),
                          320, 200, 0, 0, bits, interlaced, pattern, 0});
      }
    }
  }
  const CorpusCase shapes[] = {
      {"small at an offset", 100, 60, 37, 71, 5, false, Pattern::Noise, 17},
      {"small at an offset, interlaced", 100, 60, 37, 71, 5, true, Pattern::Gradient, 17},
      {"wider than the screen", 400, 50, 0, 10, 8, false, Pattern::Noise, 3},
      {"left 300, width 40", 40, 30, 300, 5, 4, false, Pattern::Gradient, 1},
      {"left 300, width 40, interlaced", 40, 30, 300, 5, 4, true, Pattern::Noise, 1},
      {"taller than the screen", 64, 260, 10, 0, 8, false, Pattern::Noise, 2},
      {"taller than the screen, interlaced", 64, 260, 10, 0, 8, true, Pattern::Noise, 2},
      {"wider and taller, interlaced", 500, 300, 0, 0, 8, true, Pattern::Noise, 0},
      {"one pixel", 1, 1, 319, 199, 2, false, Pattern::Noise, 6},
      {"three rows, interlaced", 50, 3, 4, 4, 2, true, Pattern::Noise, 3},
      {"four rows, interlaced", 7, 4, 200, 190, 6, true, Pattern::Noise, 0},
      {"noise large enough for many clear codes", 320, 200, 0, 0, 8, false, Pattern::Noise, 0},
  };
  corpus.insert(corpus.end(), std::begin(shapes), std::end(shapes));
  return corpus;
}

TEST(ReferenceCheck, GiflibCorpusShowsPixelForPixel) {
  for (const CorpusCase& c : Corpus()) {
    SCOPED_TRACE(c.name);
    TestPicture picture = MakePicture(c.width, c.height, c.colour_bits, c.pattern,
                                      static_cast<std::uint32_t>(c.width * 7 + c.height));
    picture.left = c.left;
    picture.top = c.top;
    picture.interlaced = c.interlaced;
    picture.background = c.background;
    std::vector<std::uint8_t> file = EncodeGif87a(picture);
    ASSERT_EQ(std::string(file.begin(), file.begin() + 6), "GIF87a");
    ASSERT_EQ(file[13 + 3 * (1 << c.colour_bits) + 10], std::max(c.colour_bits, 2))
        << "minimum code size";
    ExpectSameAsGiflib(file);
  }
}

// Here the viewer parts from giflib on purpose: an interlaced picture of at
// most 200 rows ends, as any picture does, once a row passes the screen's
// bottom, which a low one reaches in its first pass. The screen shows
// giflib's rows of that pass and the background where the later passes
// would have drawn.
TEST(ReferenceCheck, LowInterlacedPictureShowsGiflibsFirstPassOnly) {
  TestPicture picture = MakePicture(30, 150, 3, Pattern::Gradient, 30 * 7 + 150);
  picture.top = 120;
  picture.interlaced = true;
  picture.background = 2;
  std::vector<std::uint8_t> file = EncodeGif87a(picture);
  ExpectedScreen expected = ExpectedFromGiflib(DecodeWithGiflib(file));
  int hidden = 0;
  for (int y = 120; y < 200; ++y) {
    if ((y - 120) % 8 == 0) continue;  // the first pass
    for (int x = 0; x < 30; ++x) {
      std::uint8_t& pixel = expected.pixels[static_cast<std::size_t>(y * 320 + x)];
      if (pixel != picture.background) ++hidden;
      pixel = static_cast<std::uint8_t>(picture.background);
    }
  }
  ASSERT_GT(hidden, 0) << "the later passes must differ from the background";
  ExpectShows(file, expected);
}

// The clear codes in the code stream of a file with a global map and no
// extensions: follows the code widths as the table grows, without decoding.
int CountClearCodes(const std::vector<std::uint8_t>& file) {
  std::size_t position = 13 + 3 * (std::size_t{2} << (file[10] & 7)) + 10;
  const int m = file[position++];
  std::vector<std::uint8_t> data;
  while (std::uint8_t length = file.at(position)) {
    data.insert(data.end(), file.begin() + static_cast<std::ptrdiff_t>(position + 1),
                file.begin() + static_cast<std::ptrdiff_t>(position + 1 + length));
    position += length + 1u;
  }
  const int clear = 1 << m;
  int width = m + 1, next_free = clear + 2, clears = 0;
  bool first_after_clear = true;
  for (std::size_t bit = 0; bit + static_cast<std::size_t>(width) <= data.size() * 8;) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    if (code == clear + 1) break;
    if (code == clear) {
      ++clears;
      width = m + 1;
      next_free = clear + 2;
      first_after_clear = true;
    } else if (first_after_clear) {
      first_after_clear = false;
    } else if (next_free < 4096 && ++next_free > (1 << width) - 1 && width < 12) {
      ++width;
    }
  }
  return clears;
}

TEST(ReferenceCheck, NoisePicturesMakeTheEncoderClearTheTable) {
  // Guards the corpus: without clear codes after the first, the table-full
  // and reset paths would go unchecked.
  EXPECT_GT(CountClearCodes(EncodeGif87a(MakePicture(320, 200, 8, Pattern::Noise))), 3);
  EXPECT_GT(CountClearCodes(EncodeGif87a(MakePicture(320, 200, 3, Pattern::Noise))), 1);
}

}  // namespace
}  // namespace duvo::testing
