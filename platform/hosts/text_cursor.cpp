/*
 * Places the text cursor as a two-pixel bar along the foot of its cell, or gives none when the
 * screen has nothing to show.
 */
#include "platform/hosts/text_cursor.h"

namespace duvo {

std::optional<TextCursor> TextCursorOf(const Screen& screen) {
  if (screen.mode != 0 || !screen.cursor_visible || screen.cells.empty()) return std::nullopt;
  if (screen.cursor_row < 1 || screen.cursor_row > screen.rows || screen.cursor_column < 1 ||
      screen.cursor_column > screen.columns) {
    return std::nullopt;
  }
  // Rows count from 1, so row 3 of 16-pixel cells ends at 48 and the bar starts at 46.
  const int bottom = screen.cursor_row * screen.cell_height;
  return TextCursor{(screen.cursor_column - 1) * screen.cell_width, bottom - 2, screen.cell_width,
                    2, screen.cell(screen.cursor_row, screen.cursor_column).foreground};
}

}  // namespace duvo
