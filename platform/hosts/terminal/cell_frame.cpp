#include "platform/hosts/terminal/cell_frame.h"

#include <algorithm>

#include "platform/hosts/shared/rgb_frame.h"
#include "platform/internal/attribute_colors.h"
#include "platform/internal/fonts.h"

namespace duvo {
namespace {

// The attribute colours as 0xRRGGBB, for finding the nearest one.
constexpr std::array<std::uint32_t, 16> kAttributeRgb = [] {
  std::array<std::uint32_t, 16> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = RgbOf(kAttributeColors[i]) & 0xFFFFFF;
  return rgb;
}();
// Where each attribute colour sits among the terminal's 16, which count red
// before blue.
constexpr std::array<std::uint8_t, 16> kAttributeToTerminal = {0, 4,  2,  6,  1, 5,  3,  7,
                                                               8, 12, 10, 14, 9, 13, 11, 15};

int Distance(std::uint32_t a, std::uint32_t b) {
  int total = 0;
  for (int shift : {16, 8, 0}) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    total += d * d;
  }
  return total;
}

TerminalColour NearestOfSixteen(std::uint32_t rgb) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < kAttributeRgb.size(); ++i) {
    if (Distance(rgb, kAttributeRgb[i]) < Distance(rgb, kAttributeRgb[best])) best = i;
  }
  return kAttributeToTerminal[best];
}

bool HoldsCharacter(std::uint8_t character) {
  return character != 0 && character != ' ' && character != 255;
}

// The text cell that terminal cell (row, column) shows, if it holds a
// character. Each text row goes to the terminal row that holds its middle;
// where two meet (mode 12 has 30 rows in 25) the one with a character there
// wins, the larger overlap first.
const TextCell* TextCellFor(const Screen& screen, int row, int column) {
  const int text_column = column * screen.columns / kTerminalColumns;
  const int first = row * screen.rows / kTerminalRows;
  const int last = ((row + 1) * screen.rows - 1) / kTerminalRows;
  const TextCell* best = nullptr;
  int best_overlap = 0;
  for (int text_row = first; text_row <= last && text_row < screen.rows; ++text_row) {
    if ((2 * text_row + 1) * kTerminalRows / (2 * screen.rows) != row) continue;
    const int overlap = std::min((text_row + 1) * kTerminalRows, (row + 1) * screen.rows) -
                        std::max(text_row * kTerminalRows, row * screen.rows);
    const TextCell& cell = screen.cell(text_row + 1, text_column + 1);
    if (HoldsCharacter(cell.character) && overlap > best_overlap) {
      best = &cell;
      best_overlap = overlap;
    }
  }
  return best;
}

}  // namespace

std::uint32_t RgbOfEntry(const DacColor& colour) {
  return RgbOf(colour) & 0xFFFFFF;
}

TerminalColour ForTerminal(std::uint32_t rgb, ColourDepth depth) {
  return depth == ColourDepth::Direct ? kDirectColour | rgb : NearestOfSixteen(rgb);
}

void ComposeText(const Screen& screen, ColourDepth depth, CellFrame& frame) {
  const bool text_mode = screen.mode == 0;
  // Each palette entry's terminal colour, worked out once a frame.
  std::array<TerminalColour, 256> colours;
  colours.fill(kUnknownColour);
  auto colour_of = [&](std::uint8_t entry) {
    if (colours[entry] == kUnknownColour) {
      colours[entry] = ForTerminal(RgbOfEntry(screen.palette[entry]), depth);
    }
    return colours[entry];
  };
  for (int row = 0; row < kTerminalRows; ++row) {
    for (int column = 0; column < kTerminalColumns; ++column) {
      TerminalCell& out = frame.cells[static_cast<std::size_t>(row * kTerminalColumns + column)];
      const TextCell* cell = TextCellFor(screen, row, column);
      if (text_mode && !cell) cell = &screen.cell(row + 1, column + 1);
      if (!cell) continue;
      const std::uint32_t foreground = RgbOfEntry(screen.palette[cell->foreground]);
      const std::uint32_t background = RgbOfEntry(screen.palette[cell->background]);
      // A character in its own background colour is not shown at all.
      if (foreground == background && !text_mode) continue;
      // A 40-column cell takes two terminal columns: its character, then blank.
      const bool first_half = (column * screen.columns) % kTerminalColumns < screen.columns;
      const bool shown = first_half && HoldsCharacter(cell->character) && foreground != background;
      out.symbol = shown ? Cp437ToUnicode(cell->character) : U' ';
      frame.text[static_cast<std::size_t>(row * kTerminalColumns + column)] = true;
      out.foreground = colour_of(cell->foreground);
      out.background = colour_of(cell->background);
    }
  }
  // After a write that fills a row the cursor waits past its last column;
  // the terminal shows it on that column.
  if (text_mode && screen.cursor_visible && screen.cursor_row >= 1 &&
      screen.cursor_row <= kTerminalRows && screen.cursor_column >= 1 &&
      screen.cursor_column <= kTerminalColumns + 1) {
    frame.cursor =
        std::pair(screen.cursor_row - 1, std::min(screen.cursor_column, kTerminalColumns) - 1);
  }
}

}  // namespace duvo
