/*
 * Picks the bitmap font for a text cell's height, and turns code page 437 bytes, from a string or
 * a screen's cells, into UTF-8 through one shared table.
 */
#include "platform/internal/fonts.h"

#include <array>

#include "platform/errors.h"
#include "platform/internal/cp437_table.h"
#include "platform/internal/screen.h"
#include "platform/internal/utf8.h"

// Written at build time from the console fonts (platform/fonts/make_font_data.py).
namespace duvo::font_data {
extern const std::array<std::uint8_t, 256 * 8> kGlyphs8x8;
extern const std::array<std::uint8_t, 256 * 14> kGlyphs8x14;
extern const std::array<std::uint8_t, 256 * 16> kGlyphs8x16;
}  // namespace duvo::font_data

namespace duvo {

// The fonts are built on the first call and last until the program ends, so a caller may keep the
// reference.
const Font& FontForCellHeight(int cell_height) {
  static const Font font8{8, font_data::kGlyphs8x8};
  static const Font font14{14, font_data::kGlyphs8x14};
  static const Font font16{16, font_data::kGlyphs8x16};
  switch (cell_height) {
    case 8:
      return font8;
    case 14:
      return font14;
    case 16:
      return font16;
    default:
      throw RuntimeError();
  }
}

char32_t Cp437ToUnicode(std::uint8_t character) {
  return kCp437ToUnicode[character];
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // Only a lower bound: a character outside ASCII takes two or three bytes, as é does.
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string CellTextUtf8(const Screen& screen, int row) {
  std::string out;
  out.reserve(static_cast<std::size_t>(screen.columns));
  // Rows and columns count from 1. Trailing blanks are kept, so a row gives screen.columns
  // characters.
  for (int column = 1; column <= screen.columns; ++column) {
    AppendUtf8(out, Cp437ToUnicode(screen.cell(row, column).character));
  }
  return out;
}

}  // namespace duvo
