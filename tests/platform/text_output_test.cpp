// Writing text and numbers: wrapping, print zones, scrolling of cells and
// pixels, the cursor, clearing.
#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "tests/support/screen_fixture.h"

namespace duvo::testing {
namespace {

// Writes text and numbers through the console calls and reads the result back from the screen as
// characters, cursor position and pixels. The cursor is left where the last write ended, so the
// order of writes within a test matters. A full row parks the cursor one column past the edge, and
// the wrap or scroll happens only when something more is written. The window that scrolls and
// clears in text mode ends one row above the soft-key row.
TEST_F(ScreenTest, NumbersTakeBasicPrintForms) {
  struct Case {
    double value;
    const char* text;
  };
  // Each form begins with a blank or a minus sign and ends with a blank. Fractions keep seven
  // significant digits: 1.23456789 gives 1.234568, and 0.01234567 needs eight decimals, so it
  // takes an exponent. Whole numbers are written out in full up to at least 2^53, while 10000000.5
  // is not whole, has eight digits before its point and becomes 1E+07.
  constexpr std::array<Case, 22> kCases = {{
      {0, " 0 "},
      {123, " 123 "},
      {-123, "-123 "},
      {0.5, " .5 "},
      {-0.5, "-.5 "},
      {3.5, " 3.5 "},
      {-1.234567, "-1.234567 "},
      {1.23456789, " 1.234568 "},
      {12345.67, " 12345.67 "},
      {0.001, " .001 "},
      {0.1234567, " .1234567 "},
      {0.01234567, " 1.234567E-02 "},
      {1e-10, " 1E-10 "},
      {0.99999999, " 1 "},
      {123456789.5, " 1.234568E+08 "},
      {10000000.5, " 1E+07 "},
      {655360, " 655360 "},
      {2147483647, " 2147483647 "},
      {-2147483648.0, "-2147483648 "},
      {123456789012.0, " 123456789012 "},
      {9007199254740992.0, " 9007199254740992 "},
      {1e20, " 1E+20 "},
  }};
  for (const Case& c : kCases) {
    ClearScreen();
    WriteNumber(c.value);
    const std::string expected = c.text;
    // Reads one cell beyond the expected text, so a stray extra character would be noticed too.
    EXPECT_EQ(TextAt(1, 1, static_cast<int>(expected.size()) + 1), expected + " ")
        << "value " << c.value;
    EXPECT_EQ(screen().cursor_column, static_cast<int>(expected.size()) + 1);
  }
}

TEST_F(ScreenTest, NumbersThatAreNotFiniteOverflow) {
  EXPECT_THROW(WriteNumber(1.0 / 0.0), RuntimeError);
  EXPECT_THROW(WriteNumber(-std::numeric_limits<double>::infinity()), RuntimeError);
}

TEST_F(ScreenTest, TextWrapsAtTheLastColumn) {
  MoveCursor(1, 75);
  // Columns 75 to 80 take six characters and the other four go to row 2, which leaves the cursor
  // in column 5.
  WriteText("0123456789", End::None);
  EXPECT_EQ(TextAt(1, 75, 6), "012345");
  EXPECT_EQ(TextAt(2, 1, 5), "6789 ");
  EXPECT_EQ(screen().cursor_row, 2);
  EXPECT_EQ(screen().cursor_column, 5);

  // Filling the last column leaves the cursor pending past it: the next
  // character goes to the next row, a newline moves down once.
  MoveCursor(5, 1);
  WriteText(std::string(80, '#'), End::None);
  EXPECT_EQ(screen().cursor_row, 5);
  EXPECT_EQ(screen().cursor_column, 81);
  WriteText("x", End::None);
  EXPECT_EQ(TextAt(6, 1, 2), "x ");
  EXPECT_EQ(screen().cursor_row, 6);
  EXPECT_EQ(screen().cursor_column, 2);

  MoveCursor(8, 2);
  // Columns 2 to 80 are now full and the text ends with a newline. The pending wrap and the
  // newline count as one move, so "next" lands in row 9 and not in row 10.
  WriteText(std::string(79, '#'));
  WriteText("next");
  EXPECT_EQ(TextAt(9, 1, 4), "next");
  EXPECT_EQ(screen().cursor_row, 10);
  EXPECT_EQ(screen().cursor_column, 1);

  // The next zone after a full row is the next row's first.
  MoveCursor(12, 1);
  WriteText(std::string(80, '#'), End::NextZone);
  WriteText("z", End::None);
  EXPECT_EQ(TextAt(13, 1, 2), "z ");
}

TEST_F(ScreenTest, FillingTheWindowsLastRowScrollsOnlyWhenMoreFollows) {
  ShowSoftKeyLine(true);
  const std::string soft_keys = RowText(25);
  MoveCursor(23, 1);
  // The newline after this text brings the cursor to row 24, the window's last, which the next
  // write fills without scrolling.
  WriteText("above");
  WriteText(std::string(80, '#'), End::None);
  EXPECT_EQ(TextAt(23, 1, 5), "above");
  EXPECT_EQ(RowText(24), std::string(80, '#'));
  EXPECT_EQ(RowText(25), soft_keys);
  EXPECT_EQ(screen().cursor_row, 24);
  EXPECT_EQ(screen().cursor_column, 81);

  WriteText("");  // one scroll for the full row and its newline together
  EXPECT_EQ(TextAt(22, 1, 5), "above");
  EXPECT_EQ(RowText(23), std::string(80, '#'));
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(RowText(25), soft_keys);
  EXPECT_EQ(screen().cursor_row, 24);
  EXPECT_EQ(screen().cursor_column, 1);

  // Row 24 is full again with the cursor pending. Here a character and not a newline forces the
  // scroll, so "y" must open the fresh blank row.
  WriteText(std::string(80, '='), End::None);
  WriteText("y", End::None);
  EXPECT_EQ(RowText(23), std::string(80, '='));
  EXPECT_EQ(TextAt(24, 1, 2), "y ");
  EXPECT_EQ(RowText(25), soft_keys);
}

// Rows 1..24 hold "row 1".."row 24"; returns the pixels.
std::vector<std::uint8_t> FillWindow() {
  for (int row = 1; row <= 24; ++row) {
    MoveCursor(row, 1);
    // End::None keeps the text on row 24 from scrolling the window, and leaves the cursor on that
    // row for the caller.
    WriteText("row " + std::to_string(row), End::None);
  }
  return CurrentScreen().pixels;
}

TEST_F(ScreenTest, ANewlineOnTheLastRowScrollsCellsAndPixels) {
  for (int mode : {0, 9, 13}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    SetScreenMode(mode);
    ShowSoftKeyLine(true);
    if (mode == 0) SetColors(14, 1);
    const std::vector<std::uint8_t> before = FillWindow();
    WriteText("");  // the cursor is on row 24
    const Screen& s = screen();
    EXPECT_EQ(TextAt(1, 1, 6), "row 2 ");
    EXPECT_EQ(TextAt(23, 1, 6), "row 24");
    EXPECT_EQ(s.cursor_row, 24);
    EXPECT_EQ(s.cursor_column, 1);
    // The pixel buffer holds one byte per pixel, row after row, so this is the size of one text
    // row: 640 * 16 = 10240 in mode 0. Text row n starts at (n - 1) * row_bytes.
    const std::size_t row_bytes = static_cast<std::size_t>(s.width * s.cell_height);
    // Pixels moved up by one cell height; the soft-key row stayed.
    EXPECT_TRUE(std::equal(s.pixels.begin(), s.pixels.begin() + 23 * row_bytes,
                           before.begin() + row_bytes));
    EXPECT_TRUE(std::equal(s.pixels.begin() + 24 * row_bytes, s.pixels.end(),
                           before.begin() + 24 * row_bytes));
    // The row that scrolls in takes the current background, which was set to 1 in mode 0 and left
    // alone in the other modes.
    const int new_row_background = mode == 0 ? 1 : 0;
    EXPECT_EQ(RowText(24), std::string(static_cast<std::size_t>(s.columns), ' '));
    EXPECT_TRUE(std::all_of(s.pixels.begin() + 23 * row_bytes, s.pixels.begin() + 24 * row_bytes,
                            [&](std::uint8_t p) { return p == new_row_background; }));
    ShowSoftKeyLine(false);
    SetScreenMode(0);
  }
}

TEST_F(ScreenTest, NextZoneMovesToColumnOnePlusFourteenK) {
  struct Case {
    int mode, column;
    int row_after, column_after;
  };
  // Zones start in columns 1, 15, 29 and so on. From column 15 the next is 29, not 15 again. From
  // 71 it would be 85, past column 80, so the cursor goes to the next row; with 40 columns this
  // already happens from 29, as 43 does not fit.
  constexpr std::array<Case, 8> kCases = {{
      {0, 1, 3, 15},
      {0, 14, 3, 15},
      {0, 15, 3, 29},
      {0, 70, 3, 71},
      {0, 71, 4, 1},
      {0, 80, 4, 1},
      {13, 28, 3, 29},
      {13, 29, 4, 1},
  }};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.mode) + ": column " + std::to_string(c.column));
    SetScreenMode(c.mode);
    MoveCursor(3, 1);
    // A row full of x shows which cells the move to the zone overwrites: blanks up to the zone's
    // first column, and an untouched x in that column.
    WriteText(std::string(static_cast<std::size_t>(screen().columns), 'x'), End::None);
    MoveCursor(3, c.column);
    WriteText("", End::NextZone);
    EXPECT_EQ(screen().cursor_row, c.row_after);
    EXPECT_EQ(screen().cursor_column, c.column_after);
    if (c.row_after == 3) {  // the way to the zone is written with blanks
      EXPECT_EQ(TextAt(3, c.column, c.column_after - c.column),
                std::string(static_cast<std::size_t>(c.column_after - c.column), ' '));
      EXPECT_EQ(screen().cell(3, c.column_after).character, 'x');
    }
    // Leaves a mode other than the case's own, so that the next SetScreenMode is a real change
    // even when two cases in a row share a mode.
    SetScreenMode(c.mode == 0 ? 9 : 0);
  }
}

TEST_F(ScreenTest, TextThenAZone) {
  WriteText("Name", End::NextZone);
  WriteText("Size", End::NextZone);
  WriteText("end");
  // Each word of four letters is followed by ten blanks, which puts the next one in column 15 and
  // then 29.
  EXPECT_EQ(TextAt(1, 1, 32), "Name          Size          end ");
  EXPECT_EQ(screen().cursor_row, 2);
}

TEST_F(ScreenTest, TheCursorStaysInTheWindow) {
  struct Case {
    int mode, row, column;
    bool accepted;
  };
  // The last row of the screen is refused, row 25 in mode 0 and row 30 in mode 12, because it lies
  // outside the window.
  constexpr std::array<Case, 11> kCases = {{
      {0, 1, 1, true},
      {0, 24, 80, true},
      {0, 25, 1, false},
      {0, 0, 1, false},
      {0, 1, 0, false},
      {0, 1, 81, false},
      {12, 29, 80, true},
      {12, 30, 1, false},
      {9, 24, 80, true},
      {13, 24, 40, true},
      {13, 1, 41, false},
  }};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.row) + "," +
                 std::to_string(c.column));
    SetScreenMode(c.mode);
    // A known starting place, so that a refused move can be seen to leave the cursor alone.
    MoveCursor(2, 2);
    if (c.accepted) {
      MoveCursor(c.row, c.column);
      EXPECT_EQ(screen().cursor_row, c.row);
      EXPECT_EQ(screen().cursor_column, c.column);
    } else {
      EXPECT_THROW(MoveCursor(c.row, c.column), RuntimeError);
      EXPECT_EQ(screen().cursor_row, 2);
      EXPECT_EQ(screen().cursor_column, 2);
    }
  }
}

TEST_F(ScreenTest, TextCellsAreOpaqueOverALine) {
  SetScreenMode(9);
  DrawLine(0, 7, 639, 7, 10, LineKind::Line);  // through the middle of row 1
  MoveCursor(1, 1);
  SetColors(12);
  WriteText("A ", End::None);
  EXPECT_TRUE(CellShows(1, 1, 'A', 12, 0));
  EXPECT_TRUE(CellShows(1, 2, ' ', 12, 0));
  // The two cells written cover x 0 to 15, eight pixels each, and their background replaced the
  // line there. From 16 on the line must be intact.
  for (int x = 16; x < 640; ++x) EXPECT_EQ(screen().pixel(x, 7), 10) << x;
  EXPECT_EQ(CountPixels(10), 640 - 16);
}

TEST_F(ScreenTest, TextModePixelsFollowTheCells) {
  SetColors(14, 1);
  MoveCursor(4, 10);
  // The hex escape ends at "=", which is no hex digit, so this is two characters. The first is
  // above 127 and must reach the cell as 0xC9, not as a negative value.
  WriteText("\xC9=", End::None);
  EXPECT_TRUE(CellShows(4, 10, 0xC9, 14, 1));
  EXPECT_TRUE(CellShows(4, 11, '=', 14, 1));
  // A cell not written to keeps its old colours: SetColors affects later writes only.
  EXPECT_TRUE(CellShows(4, 12, ' ', 7, 0));
}

TEST_F(ScreenTest, ClearScreenInTextModeBlanksTheWindowInTheBackground) {
  SetSoftKey(1, "Help\r");
  ShowSoftKeyLine(true);
  const std::string soft_keys = RowText(25);
  WriteText("gone");
  // The colours change after the text was written, so the cleared cells must take the background
  // current at the time of the clear.
  SetColors(15, 4);
  MoveCursor(10, 10);
  ClearScreen();
  EXPECT_EQ(screen().cursor_row, 1);
  EXPECT_EQ(screen().cursor_column, 1);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(screen().cell(row, 40).background, 4) << row;
  }
  EXPECT_EQ(RowText(25), soft_keys);
  EXPECT_EQ(CountPixels(4), 640 * 24 * 16);  // the whole window, nothing more
}

TEST_F(ScreenTest, ClearScreenInGraphicsModesBlanksEverything) {
  SetScreenMode(12);
  WriteText("gone");
  // Covers every pixel, the bottom text row included, so anything the clear leaves behind shows up
  // in the count below.
  DrawLine(0, 0, 639, 479, 9, LineKind::FilledBox);
  MoveCursor(29, 80);
  ClearScreen();
  EXPECT_EQ(CountPixels(0), 640 * 480);
  for (int row = 1; row <= 30; ++row) EXPECT_EQ(RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(screen().cursor_row, 1);
  EXPECT_EQ(screen().cursor_column, 1);
}

}  // namespace
}  // namespace duvo::testing
