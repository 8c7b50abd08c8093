// Text on the screen: writing at the cursor, colours, clearing, scrolling and
// the soft-key line. Every mode keeps the text cells; the frame buffer gets
// each cell's glyph drawn opaquely.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/internal/attribute_colors.h"
#include "platform/internal/fonts.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/screen_changes.h"
#include "platform/internal/text_state.h"

namespace duvo {

namespace {

constexpr int kZoneWidth = 14;
constexpr int kSoftKeyCellWidth = 8;
constexpr int kSoftKeysShown = 10;
constexpr std::uint8_t kLeftArrow = 27;  // how a carriage return shows on the soft-key line
constexpr std::uint8_t kCarriageReturn = 13;

TextCell& CellAt(Screen& screen, int row, int column) {
  return screen.cells[static_cast<std::size_t>((row - 1) * screen.columns + (column - 1))];
}

// A blank in the current colours; graphics modes have no cell background.
TextCell BlankCell(const Screen& screen) {
  const TextState& text = Machine().text;
  return {' ', static_cast<std::uint8_t>(text.foreground),
          static_cast<std::uint8_t>(screen.mode == 0 ? text.background : 0)};
}

void PutCell(Screen& screen, int row, int column, TextCell cell) {
  CellAt(screen, row, column) = cell;
  DrawCell(screen, row, column);
}

void BlankRow(Screen& screen, int row, TextCell blank) {
  for (int column = 1; column <= screen.columns; ++column) PutCell(screen, row, column, blank);
}

// Moves the text window (cells and pixels) up a row; the new last row is blank.
void ScrollWindow(Screen& screen) {
  const int window_rows = TextWindowRows();
  const auto row_cells = static_cast<std::ptrdiff_t>(screen.columns);
  std::copy(screen.cells.begin() + row_cells, screen.cells.begin() + row_cells * window_rows,
            screen.cells.begin());
  const auto row_pixels = static_cast<std::ptrdiff_t>(screen.width) * screen.cell_height;
  std::copy(screen.pixels.begin() + row_pixels, screen.pixels.begin() + row_pixels * window_rows,
            screen.pixels.begin());
  BlankRow(screen, window_rows, BlankCell(screen));
}

void NewLine(Screen& screen) {
  screen.cursor_column = 1;
  if (screen.cursor_row >= TextWindowRows()) {
    ScrollWindow(screen);
    screen.cursor_row = TextWindowRows();
  } else {
    ++screen.cursor_row;
  }
}

void PutCharacter(Screen& screen, std::uint8_t character) {
  // A write that filled the last column left the cursor pending past it
  // (column + 1): the row ends, and the window scrolls, only when more
  // follows, so a newline right after a full row moves down once.
  if (screen.cursor_column > screen.columns) NewLine(screen);
  TextCell cell = BlankCell(screen);
  cell.character = character;
  PutCell(screen, screen.cursor_row, screen.cursor_column, cell);
  ++screen.cursor_column;
}

TextCell SoftKeyLineBlank(const Screen& screen) {
  return {' ', static_cast<std::uint8_t>(screen.mode == 0 ? 7 : 15), 0};
}

void MoveToNextZone(Screen& screen) {
  const int next = 1 + kZoneWidth * ((screen.cursor_column - 1) / kZoneWidth + 1);
  if (next > screen.columns) {
    NewLine(screen);
    return;
  }
  while (screen.cursor_column < next) PutCharacter(screen, ' ');
}

// The single-precision print form of a value that is not a whole number:
// 7 significant digits, trailing zeros dropped, no zero before the point,
// the exponent form when the plain one would need more than 7 digits.
std::string FormatReal(double magnitude) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", magnitude);
  std::string digits{buffer[0]};
  digits.append(buffer + 2, 6);
  const int exponent = std::atoi(buffer + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  if (exponent >= 0 && exponent < 7) {
    if (count <= exponent + 1) return digits + std::string(exponent + 1 - count, '0');
    return digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  }
  if (exponent < 0 && -exponent - 1 + count <= 7) {
    return std::string(".").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  }
  std::string mantissa = digits.substr(0, 1);
  if (count > 1) mantissa.append(".").append(digits, 1);
  char exponent_text[16];
  std::snprintf(exponent_text, sizeof exponent_text, "E%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return mantissa + exponent_text;
}

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) throw RuntimeError("Overflow");
  constexpr double kLargestExactWhole = 9007199254740992.0;  // 2^53
  const double magnitude = std::fabs(value);
  std::string text = value < 0 ? "-" : " ";
  if (magnitude == std::floor(magnitude) && magnitude <= kLargestExactWhole) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    text += buffer;
  } else {
    text += FormatReal(magnitude);
  }
  return text + " ";
}

}  // namespace

void DrawCell(Screen& screen, int row, int column) {
  const TextCell& cell = CellAt(screen, row, column);
  const Font& font = FontForCellHeight(screen.cell_height);
  const auto glyph = font.glyph(cell.character);
  const int left = (column - 1) * screen.cell_width;
  const int top = (row - 1) * screen.cell_height;
  for (int y = 0; y < screen.cell_height; ++y) {
    std::uint8_t* pixel = &screen.pixels[static_cast<std::size_t>((top + y) * screen.width + left)];
    const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
    for (int x = 0; x < screen.cell_width; ++x) {
      pixel[x] = (bits & (0x80 >> x)) ? cell.foreground : cell.background;
    }
  }
}

void DrawSoftKeyLine(Screen& screen) {
  // The line keeps its own colours, so it stays readable while the program
  // writes in others (the command prompt writes black on black).
  const int row = screen.rows;
  const TextCell normal = SoftKeyLineBlank(screen);
  TextCell label = normal;
  if (screen.mode == 0) label = {' ', 0, 7};  // reverse video
  const auto& texts = Machine().soft_keys;
  BlankRow(screen, row, normal);
  for (int key = 1; key <= kSoftKeysShown; ++key) {
    int column = (key - 1) * kSoftKeyCellWidth + 1;
    if (column + kSoftKeyCellWidth - 1 > screen.columns) break;  // 40 columns show five keys
    const std::string number = std::to_string(key);
    for (char digit : number) {
      TextCell cell = normal;
      cell.character = static_cast<std::uint8_t>(digit);
      PutCell(screen, row, column++, cell);
    }
    const std::string& text = texts[static_cast<std::size_t>(key - 1)];
    const int label_width = kSoftKeyCellWidth - 1 - static_cast<int>(number.size());
    for (int i = 0; i < label_width; ++i) {
      TextCell cell = label;
      if (i < static_cast<int>(text.size())) {
        const auto character = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
        cell.character = character == kCarriageReturn ? kLeftArrow : character;
      }
      PutCell(screen, row, column++, cell);
    }
  }
}

void WriteText(std::string_view text, End end) {
  Screen& screen = MutableScreen();
  for (char c : text) PutCharacter(screen, static_cast<std::uint8_t>(c));
  switch (end) {
    case End::Newline:
      NewLine(screen);
      break;
    case End::NextZone:
      MoveToNextZone(screen);
      break;
    case End::None:
      break;
  }
  ScreenChanged();
}

void WriteNumber(double value, End end) {
  WriteText(FormatNumber(value), end);
}

void MoveCursor(int row, int column) {
  Screen& screen = MutableScreen();
  if (row < 1 || row > TextWindowRows() || column < 1 || column > screen.columns) {
    throw RuntimeError();
  }
  screen.cursor_row = row;
  screen.cursor_column = column;
  ScreenChanged();
}

void SetColors(int foreground) {
  const Screen& screen = CurrentScreen();
  if (foreground < 0 || foreground > (screen.mode == 13 ? 255 : 15)) throw RuntimeError();
  Machine().text.foreground = foreground;
}

void SetColors(int foreground, int background) {
  Screen& screen = MutableScreen();
  if (screen.mode == 13) throw RuntimeError();  // the 256-colour mode has no background colour
  const int largest_background = screen.mode == 0 ? 7 : 15;
  if (background < 0 || background > largest_background) throw RuntimeError();
  SetColors(foreground);
  Machine().text.background = background;
  if (screen.mode != 0) {
    screen.palette[0] = kAttributeColors[static_cast<std::size_t>(background)];
    ScreenChanged();
  }
}

void ClearScreen() {
  Screen& screen = MutableScreen();
  const TextCell blank = BlankCell(screen);
  if (screen.mode == 0) {
    for (int row = 1; row <= TextWindowRows(); ++row) BlankRow(screen, row, blank);
  } else {
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
    std::fill(screen.cells.begin(), screen.cells.end(), blank);
  }
  if (SoftKeyLineShown()) DrawSoftKeyLine(screen);
  screen.cursor_row = 1;
  screen.cursor_column = 1;
  ScreenChanged();
}

void ShowSoftKeyLine(bool on) {
  Screen& screen = MutableScreen();
  Machine().text.soft_key_line_shown = on;
  if (on) {
    DrawSoftKeyLine(screen);
  } else {
    BlankRow(screen, screen.rows, SoftKeyLineBlank(screen));
  }
  ScreenChanged();
}

}  // namespace duvo
