#include "platform/hosts/terminal/frame_output.h"

#include "platform/internal/utf8.h"

namespace duvo {
namespace {

void AppendColour(std::string& out, TerminalColour colour, bool background) {
  if (colour & kDirectColour) {
    out += background ? "48;2;" : "38;2;";
    out += std::to_string((colour >> 16) & 0xFF) + ';' + std::to_string((colour >> 8) & 0xFF) +
           ';' + std::to_string(colour & 0xFF);
  } else if (colour < 8) {
    out += std::to_string((background ? 40 : 30) + static_cast<int>(colour));
  } else if (colour < 16) {
    out += std::to_string((background ? 100 : 90) + static_cast<int>(colour) - 8);
  } else {
    out += background ? "48;5;" : "38;5;";
    out += std::to_string(colour);
  }
}

}  // namespace

std::string FrameOutput::update(const CellFrame& frame, bool everything) {
  std::string out;
  if (everything || shown_.empty()) {
    out += "\x1b[0m\x1b[2J";
    shown_.assign(frame.cells.size(), TerminalCell{0, 0, 0});
    foreground_ = background_ = kUnknownColour;
    cursor_shown_.reset();
  }
  int cursor_row = -1, cursor_column = -1;
  for (int row = 0; row < kTerminalRows; ++row) {
    for (int column = 0; column < kTerminalColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * kTerminalColumns + column);
      const TerminalCell& cell = frame.cells[i];
      if (cell == shown_[i]) continue;
      if (row != cursor_row || column != cursor_column) {
        out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
      }
      if (cell.foreground != foreground_ || cell.background != background_) {
        out += "\x1b[";
        AppendColour(out, cell.foreground, false);
        out += ';';
        AppendColour(out, cell.background, true);
        out += 'm';
        foreground_ = cell.foreground;
        background_ = cell.background;
      }
      AppendUtf8(out, cell.symbol);
      shown_[i] = cell;
      cursor_row = row;
      // After the last column the terminal's cursor position is its own.
      cursor_column = column + 1 < kTerminalColumns ? column + 1 : -1;
    }
  }
  const bool cursor_wanted = frame.cursor.has_value();
  if (cursor_wanted) {
    out += "\x1b[" + std::to_string(frame.cursor->first + 1) + ';' +
           std::to_string(frame.cursor->second + 1) + 'H';
  }
  if (cursor_shown_ != cursor_wanted) {
    out += cursor_wanted ? show_cursor_ : hide_cursor_;
    cursor_shown_ = cursor_wanted;
  }
  return out;
}

}  // namespace duvo
