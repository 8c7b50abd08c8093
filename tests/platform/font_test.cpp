// The glyphs taken from the console fonts and the character set's Unicode
// equivalents.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/internal/fonts.h"
#include "tests/support/screen_fixture.h"

namespace duvo::testing {
namespace {

// The C library's own code page 437 table, for comparison.
char32_t LibraryCp437ToUnicode(std::uint8_t code) {
  iconv_t converter = iconv_open("UTF-32LE", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char in = static_cast<char>(code);
  unsigned char out[4] = {};
  char* in_pointer = &in;
  char* out_pointer = reinterpret_cast<char*>(out);
  std::size_t in_left = 1, out_left = 4;
  const std::size_t result = iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return 0;
  return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
}

TEST(CharacterSet, AgreesWithTheCLibraryForPrintableCodes) {
  if (LibraryCp437ToUnicode('A') != U'A') GTEST_SKIP() << "no CP437 converter here";
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)),
              LibraryCp437ToUnicode(static_cast<std::uint8_t>(code)))
        << "code " << code;
  }
}

TEST(CharacterSet, ControlCodesShowAsTheirGraphics) {
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUnicode(1), U'☺');
  EXPECT_EQ(Cp437ToUnicode(3), U'♥');
  EXPECT_EQ(Cp437ToUnicode(16), U'►');
  EXPECT_EQ(Cp437ToUnicode(27), U'←');
  EXPECT_EQ(Cp437ToUnicode(31), U'▼');
  EXPECT_EQ(Cp437ToUnicode(127), U'⌂');
  EXPECT_EQ(Cp437ToUtf8("A\x1B\xC9\xCD\xFE"), "A←╔═■");
}

TEST_F(ScreenTest, RowTextAsUtf8KeepsEveryColumn) {
  WriteText("\xC9\xCD\xBB ok", End::None);
  const std::string row = CellTextUtf8(screen(), 1);
  EXPECT_EQ(row, "╔═╗ ok" + std::string(74, ' '));
}

class FontTest : public ::testing::TestWithParam<int> {};

TEST_P(FontTest, HasAGlyphForEveryCharacter) {
  const int height = GetParam();
  const Font& font = FontForCellHeight(height);
  ASSERT_EQ(font.cell_height, height);
  ASSERT_EQ(font.glyph_rows.size(), static_cast<std::size_t>(256 * height));
  const auto blank = [](std::span<const std::uint8_t> rows) {
    return std::all_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row == 0; });
  };
  for (int code = 0; code < 256; ++code) {
    const bool should_be_blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(blank(font.glyph(static_cast<std::uint8_t>(code))), should_be_blank)
        << "code " << code;
  }
  for (int a = 'A'; a <= 'Z'; ++a) {
    for (int b = a + 1; b <= 'Z'; ++b) {
      EXPECT_FALSE(std::ranges::equal(font.glyph(static_cast<std::uint8_t>(a)),
                                      font.glyph(static_cast<std::uint8_t>(b))))
          << char(a) << char(b);
    }
  }
}

TEST_P(FontTest, BlockAndLineGlyphsHaveTheirShapes) {
  const int height = GetParam();
  const Font& font = FontForCellHeight(height);
  const auto full = font.glyph(0xDB);  // █
  EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](std::uint8_t row) { return row == 0xFF; }));
  const auto lower = font.glyph(0xDC), upper = font.glyph(0xDF);  // ▄ ▀
  EXPECT_EQ(lower.front(), 0);
  EXPECT_EQ(lower.back(), 0xFF);
  EXPECT_EQ(upper.front(), 0xFF);
  EXPECT_EQ(upper.back(), 0);
  // │ runs down the whole cell in one column; ─ fills one row edge to edge.
  const auto vertical = font.glyph(0xB3);
  EXPECT_TRUE(std::all_of(vertical.begin(), vertical.end(),
                          [&](std::uint8_t row) { return row == vertical.front() && row != 0; }));
  const auto horizontal = font.glyph(0xC4);
  EXPECT_EQ(std::count(horizontal.begin(), horizontal.end(), 0xFF), 1);
  EXPECT_EQ(std::count(horizontal.begin(), horizontal.end(), 0), height - 1);
  // The right pointer is the left one mirrored.
  const auto right = font.glyph(16), left = font.glyph(17);
  for (int y = 0; y < height; ++y) {
    std::uint8_t mirrored = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (right[static_cast<std::size_t>(y)] & (1 << bit)) mirrored |= 0x80 >> bit;
    }
    EXPECT_EQ(left[static_cast<std::size_t>(y)], mirrored) << "row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(CellHeights, FontTest, ::testing::Values(8, 14, 16));

TEST(Fonts, OnlyTheThreeCellHeightsExist) {
  EXPECT_THROW(FontForCellHeight(10), RuntimeError);
  EXPECT_THROW(FontForCellHeight(0), RuntimeError);
}

}  // namespace
}  // namespace duvo::testing
