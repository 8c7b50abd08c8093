// The screen's state: what the display adapter holds. The services change
// it; hosts read it when they present a frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace duvo {

// One character cell of the text grid, in every mode.
struct TextCell {
  std::uint8_t character = ' ';  // PC character code (code page 437)
  std::uint8_t foreground = 7;   // attribute 0..15 (mode 13: palette index)
  std::uint8_t background = 0;   // attribute 0..7 in mode 0; 0 in graphics modes
};

// A palette entry as the DAC holds it: three 6-bit components, 0..63.
struct DacColor {
  std::uint8_t red = 0, green = 0, blue = 0;
};

// The mode of the built-in MSX machine's picture, a screen of its own kind
// beside the PC's modes: 320x240 pixels (the 256x192 picture inside its
// border), indices 0-15 into the palette, which holds the machine's 16
// colours (as near as the DAC's 6 bits come); no text cells, no cursor.
inline constexpr int kMachinePictureMode = 256;
inline constexpr int kMachinePictureWidth = 320;
inline constexpr int kMachinePictureHeight = 240;

struct Screen {
  int mode = 0;                   // 0, 8, 9, 12, 13, or kMachinePictureMode
  int width = 640, height = 400;  // pixels of the mode (mode 0 is drawn with the 8x16 font)
  int columns = 80, rows = 25;    // text cells
  int cell_width = 8, cell_height = 16;

  std::vector<std::uint8_t> pixels;  // width * height palette indices, row by row
  std::array<DacColor, 256> palette{};
  std::vector<TextCell> cells;  // rows * columns, row by row

  int cursor_row = 1, cursor_column = 1;  // 1-based
  bool cursor_visible = false;            // a line is being edited (shown in mode 0)

  std::uint64_t generation = 0;  // goes up on every change, so hosts can skip unchanged frames

  // The machine's picture only: what a window's title says while it is
  // shown (the cartridge, and the key that leaves it).
  std::string title;

  const TextCell& cell(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }
  std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The screen as the services left it.
const Screen& CurrentScreen();

}  // namespace duvo
