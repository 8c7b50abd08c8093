// Where the text screen's cursor shows, for the hosts that draw pixels.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/internal/screen.h"

namespace duvo {

struct TextCursor {
  int left = 0, top = 0, width = 0, height = 0;  // pixels of the screen
  std::uint8_t colour = 0;                       // palette index: the cell's foreground
};

// The cursor as the adapter draws it, over the last two pixel rows of its
// cell; only in mode 0 while a line is edited, and on the screen (a cursor
// pending past the last column shows on that column).
std::optional<TextCursor> TextCursorOf(const Screen& screen);

}  // namespace duvo
