#include "shell/header_frame.h"

#include <array>
#include <string_view>

#include "platform/console.h"
#include "platform/graphics.h"
#include "shell/shell_data.h"

namespace duvo {

namespace {

struct Letter {
  int colour;
  std::string_view text;
};

// Rows 1-4, the letter in column 2.
constexpr std::array<Letter, 4> kLetters{{
    {12, " D"},
    {12, " u"},
    {4, " v"},
    {12, " o"},
}};

constexpr std::string_view kEditionLine =
    "    D          u          v          o          -          Birthday Edition - ";

struct FrameLine {
  int x1, y1, x2, y2;
  int colour;
};

constexpr std::array<FrameLine, 9> kFrameLines{{
    {1, 1, 20, 1, 11},       // small box, top
    {1, 1, 1, 55, 11},       // small box, left
    {1, 55, 20, 55, 11},     // small box, bottom
    {20, 1, 20, 55, 11},     // small box, right
    {21, 1, 639, 1, 10},     // frame, top edge
    {639, 1, 639, 330, 10},  // frame, right edge
    {1, 55, 1, 330, 10},     // frame, left edge
    {1, 330, 639, 330, 10},  // frame, bottom edge
    {21, 55, 639, 55, 10},   // divider under the header band
}};

}  // namespace

void DrawHeaderFrame() {
  ShowSoftKeyLine(true);
  SetScreenMode(9);
  ClearScreen();
  for (const auto& letter : kLetters) {
    SetColors(letter.colour);
    WriteText(letter.text);
  }
  SetColors(12);
  MoveCursor(5, 2);
  WriteText(kEditionLine);
  SetColors(11);
  MoveCursor(2, 5);
  WriteText("Username: ", End::None);
  WriteText(UserName);
  // After the text, so the lines lie on top of the cells they cross.
  for (const auto& line : kFrameLines) {
    DrawLine(line.x1, line.y1, line.x2, line.y2, line.colour, LineKind::Line);
  }
}

}  // namespace duvo
