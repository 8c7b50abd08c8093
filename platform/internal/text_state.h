// What the screen services share beyond the Screen itself: the colours that
// text is written in, the soft-key line, and the drawing of text cells.
// The state lives in the machine's state; only screen.cpp and text_output.cpp
// draw cells with it.
#pragma once

#include "platform/internal/screen.h"

namespace duvo {

struct TextState {
  int foreground = 7;
  int background = 0;  // mode 0: the cell background; graphics modes: the colour of attribute 0
  bool soft_key_line_shown = false;
};

// text_output.cpp
// Draws one cell's glyph into the frame buffer: the glyph's pixels in the
// cell's foreground, the rest in its background (0 in graphics modes).
void DrawCell(Screen& screen, int row, int column);
// Writes the soft-key line on the last row (callers check that it is shown).
void DrawSoftKeyLine(Screen& screen);

}  // namespace duvo
