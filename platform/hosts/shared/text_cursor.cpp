#include "platform/hosts/shared/text_cursor.h"

#include <algorithm>

namespace duvo {

std::optional<TextCursor> TextCursorOf(const Screen& screen) {
  if (screen.mode != 0 || !screen.cursor_visible || screen.cells.empty()) return std::nullopt;
  // A write that filled the last column leaves the cursor pending one past
  // it; the adapter shows it on that last column until the row ends.
  if (screen.cursor_row < 1 || screen.cursor_row > screen.rows || screen.cursor_column < 1 ||
      screen.cursor_column > screen.columns + 1) {
    return std::nullopt;
  }
  const int column = std::min(screen.cursor_column, screen.columns);
  const int bottom = screen.cursor_row * screen.cell_height;
  return TextCursor{(column - 1) * screen.cell_width, bottom - 2, screen.cell_width, 2,
                    screen.cell(screen.cursor_row, column).foreground};
}

}  // namespace duvo
