// What the screen services share beyond the Screen itself: the colours that
// text is written in and the soft-key line. Private to screen.cpp,
// text_output.cpp and drawing.cpp.
#pragma once

#include <array>

#include "platform/screen.h"

namespace duvo {

struct TextState {
  int foreground = 7;
  int background = 0;  // mode 0: the cell background; graphics modes: the colour of attribute 0
  bool soft_key_line_shown = false;
};

// screen.cpp
TextState& CurrentTextState();
// The 16 attribute colours as a mode switch loads them.
const std::array<DacColor, 16>& StandardAttributeColors();

// text_output.cpp
// Draws one cell's glyph into the frame buffer: the glyph's pixels in the
// cell's foreground, the rest in its background (0 in graphics modes).
void DrawCell(Screen& screen, int row, int column);
// Writes the soft-key line on the last row (when shown).
void DrawSoftKeyLine(Screen& screen);

}  // namespace duvo
