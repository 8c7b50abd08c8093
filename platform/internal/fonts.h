// The display adapter's character generator: the glyphs of the PC character
// set (code page 437) for each cell height, and the character set's Unicode
// equivalents for hosts that show text rather than pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace duvo {

struct Screen;

struct Font {
  int cell_height = 0;
  // 256 glyphs of cell_height rows each, one byte a row, bit 7 the leftmost
  // of its 8 pixels.
  std::span<const std::uint8_t> glyph_rows;

  std::span<const std::uint8_t> glyph(std::uint8_t character) const {
    return glyph_rows.subspan(static_cast<std::size_t>(character) * cell_height, cell_height);
  }
};

// The font for cells 8, 14 or 16 pixels high; RuntimeError for other heights.
const Font& FontForCellHeight(int cell_height);

char32_t Cp437ToUnicode(std::uint8_t character);
// Code page 437 text as UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// One text row of the screen as UTF-8, all its columns, whatever the colours.
std::string CellTextUtf8(const Screen& screen, int row);

}  // namespace duvo
