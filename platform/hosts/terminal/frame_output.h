// The bytes that bring the terminal from the frame it shows to the next:
// the cells that changed, their colours only where they change, and the
// cursor. Pure: it writes nothing itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/terminal/cell_frame.h"

namespace duvo {

class FrameOutput {
 public:
  // The terminal's sequences that show and hide its cursor.
  FrameOutput(std::string show_cursor, std::string hide_cursor)
      : show_cursor_(std::move(show_cursor)), hide_cursor_(std::move(hide_cursor)) {}

  // What changed since the last frame, or with everything (and the first
  // time) a cleared terminal and every cell.
  std::string update(const CellFrame& frame, bool everything);

  // The terminal's cursor was shown or hidden by someone else.
  void forgetCursor() { cursor_shown_.reset(); }

 private:
  std::string show_cursor_, hide_cursor_;
  std::vector<TerminalCell> shown_;
  TerminalColour foreground_ = kUnknownColour, background_ = kUnknownColour;
  std::optional<bool> cursor_shown_;
};

}  // namespace duvo
