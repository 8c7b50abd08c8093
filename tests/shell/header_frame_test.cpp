/*
 * Draws the shell's header frame in a headless run and checks the copied screen: line pixels and
 * their colours, the letters and user name, where the cursor ends, and that a second drawing
 * changes nothing visible. Each test gets its screen from DrawnFor, which sets the user name first
 * because the frame shows it.
 */
#include "shell/header_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/internal/screen.h"
#include "shell/shell_data.h"
#include "tests/shell/shell_session.h"
#include "tests/support/screen_text.h"

namespace duvo::testing {
namespace {

// Both ends are part of the line, and each line is horizontal or vertical, so a loop over its x
// and y ranges visits just its pixels.
struct Segment {
  int x1, y1, x2, y2, colour;
};

// The frame as drawn on the 640x350 screen.
constexpr Segment kFrame[] = {
    {1, 1, 20, 1, 11},   {1, 1, 1, 55, 11},      {1, 55, 20, 55, 11},
    {20, 1, 20, 55, 11}, {21, 1, 639, 1, 10},    {639, 1, 639, 330, 10},
    {1, 55, 1, 330, 10}, {1, 330, 639, 330, 10}, {21, 55, 639, 55, 10},
};

struct Pixel {
  int x, y, colour;
};

// Just beside the lines, where nothing is drawn.
constexpr Pixel kBeside[] = {
    {0, 0, 0},     {21, 30, 0},   {638, 200, 0}, {2, 200, 0},
    {300, 331, 0}, {639, 331, 0}, {639, 0, 0},   {300, 56, 0},
};

// The screen is copied inside the run, before EndProgram ends it, so the tests can examine it
// afterwards.
Screen DrawnFor(const std::string& name, int times) {
  Screen drawn;
  RunHeadless("", [&] {
    UserName = name;
    for (int i = 0; i < times; ++i) DrawHeaderFrame();
    drawn = CurrentScreen();
    EndProgram(0);
  });
  return drawn;
}

TEST(HeaderFrame, NineLinesLieAtTheirPixelsOnTopOfTheText) {
  const Screen screen = DrawnFor("Tester", 1);
  ASSERT_EQ(screen.mode, 9);
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 350);
  // Where two lines meet, the later one's colour shows.
  std::map<std::pair<int, int>, int> expected;
  // The order of kFrame matters, since a later line overwrites the map entry of an earlier one:
  // (1, 55) is first 11 and ends as 10, from the line going down to row 330.
  for (const auto& line : kFrame) {
    for (int x = std::min(line.x1, line.x2); x <= std::max(line.x1, line.x2); ++x) {
      for (int y = std::min(line.y1, line.y2); y <= std::max(line.y1, line.y2); ++y) {
        expected[{x, y}] = line.colour;
      }
    }
  }
  for (const auto& [point, colour] : expected) {
    // ASSERT stops at the first wrong pixel; a shifted line would otherwise report hundreds.
    ASSERT_EQ(screen.pixel(point.first, point.second), colour)
        << "(" << point.first << ", " << point.second << ")";
  }
  for (const auto& point : kBeside) {
    EXPECT_EQ(screen.pixel(point.x, point.y), point.colour)
        << "(" << point.x << ", " << point.y << ")";
  }
}

TEST(HeaderFrame, LettersEditionLineAndUserNameInTheirColours) {
  const Screen screen = DrawnFor("Tester", 1);
  struct Cell {
    int row, column;
    char character;
    int colour;
  };
  const Cell cells[] = {
      {1, 2, 'D', 12}, {2, 2, 'u', 12},  {3, 2, 'v', 4},  {4, 2, 'o', 12},
      {5, 6, 'D', 12}, {5, 61, 'B', 12}, {2, 5, 'U', 11}, {2, 15, 'T', 11},
  };
  for (const auto& cell : cells) {
    EXPECT_EQ(screen.cell(cell.row, cell.column).character, cell.character)
        << cell.row << "," << cell.column;
    EXPECT_EQ(screen.cell(cell.row, cell.column).foreground, cell.colour)
        << cell.row << "," << cell.column;
  }
  EXPECT_EQ(ScreenRowText(screen, 2), Row(" u  Username: Tester"));
  EXPECT_EQ(ScreenRowText(screen, 5),
            Row(" "
                "    D          u          v          o          -          Birthday Edition - "));
  EXPECT_NE(ScreenRowText(screen, 25), Row("")) << "the soft-key line is shown";
  EXPECT_EQ(screen.cursor_row, 3);
  EXPECT_EQ(screen.cursor_column, 1);
}

// The name starts in column 15: 66 characters reach the last column and the
// cursor goes on to row 3, where the prompt is written.
TEST(HeaderFrame, TheCursorEndsAfterTheUserNamesRow) {
  struct Case {
    std::size_t length;
    int row, column;
  };
  // 65 and 66 characters both end in row 2, and filling its last column must not add an empty row.
  // The 67th character goes into row 3, which holds 80 more, so up to 66 + 80 = 146 the cursor
  // ends in row 4.
  for (const Case c : {Case{65, 3, 1}, Case{66, 3, 1}, Case{67, 4, 1}, Case{146, 4, 1}}) {
    SCOPED_TRACE(c.length);
    const Screen screen = DrawnFor(std::string(c.length, 'n'), 1);
    EXPECT_EQ(screen.cursor_row, c.row);
    EXPECT_EQ(screen.cursor_column, c.column);
  }
}

// The second drawing starts with the cursor and picture the first one left, so this fails if the
// frame depends on either.
TEST(HeaderFrame, DrawingTwiceGivesTheSameScreen) {
  const Screen once = DrawnFor("Tester", 1);
  const Screen twice = DrawnFor("Tester", 2);
  EXPECT_EQ(once.pixels, twice.pixels);
  // A blank cell's colour does not show; everything else must match.
  ASSERT_EQ(once.cells.size(), twice.cells.size());
  for (std::size_t i = 0; i < once.cells.size(); ++i) {
    const TextCell &first = once.cells[i], &second = twice.cells[i];
    EXPECT_EQ(first.character, second.character) << "cell " << i;
    if (first.character != ' ') {
      EXPECT_EQ(first.foreground, second.foreground) << "cell " << i;
    }
  }
}

}  // namespace
}  // namespace duvo::testing
