// What the terminal's 80x25 cells should show for a screen: the text cells
// as text, in the terminal's colours. Pure: no terminal is needed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/internal/screen.h"

namespace duvo {

inline constexpr int kTerminalColumns = 80;
inline constexpr int kTerminalRows = 25;

enum class ColourDepth { Sixteen, Indexed256, Direct };

// 0..255: an indexed colour of the terminal; kDirectColour | 0xRRGGBB: exact.
using TerminalColour = std::uint32_t;
inline constexpr TerminalColour kDirectColour = 0x1000000;
inline constexpr TerminalColour kUnknownColour = 0xFFFFFFFF;

struct TerminalCell {
  char32_t symbol = U' ';  // 0: unknown (forces the cell out)
  TerminalColour foreground = 7;
  TerminalColour background = 0;
  bool operator==(const TerminalCell&) const = default;
};

struct CellFrame {
  std::vector<TerminalCell> cells = std::vector<TerminalCell>(kTerminalColumns * kTerminalRows);
  // The cells that show a text cell; the others show pixels.
  std::vector<bool> text = std::vector<bool>(kTerminalColumns * kTerminalRows);
  std::optional<std::pair<int, int>> cursor;  // 0-based row and column, when shown
};

// 0xRRGGBB of a palette entry.
std::uint32_t RgbOfEntry(const DacColor& colour);

// The colour the terminal shows for rgb: exact where it can, else the
// nearest of the 16 it shares with the attributes.
TerminalColour ForTerminal(std::uint32_t rgb, ColourDepth depth);

// Puts the screen's text cells over the frame's cells (its symbols, in the
// graphics modes), and the text cursor while a line is edited in mode 0.
void ComposeText(const Screen& screen, ColourDepth depth, CellFrame& frame);

}  // namespace duvo
