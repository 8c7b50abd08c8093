// Where the pixel hosts draw the text cursor, worked out from the screen.
#include "platform/hosts/shared/text_cursor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "tests/support/screen_fixture.h"

namespace duvo {
namespace {

using TextCursorTest = testing::ScreenTest;

// The screen as a line edit shows it, with the cursor put at row, column.
Screen EditingAt(int row, int column) {
  Screen editing = CurrentScreen();
  editing.cursor_visible = true;
  editing.cursor_row = row;
  editing.cursor_column = column;
  return editing;
}

TEST_F(TextCursorTest, UnderlinesTheLastTwoPixelRowsOfItsCellInTheCellsColour) {
  SetColors(14);
  WriteText(std::string(80, 'a'), End::None);
  struct Case {
    int row, column;
    std::optional<int> left;  // nothing: not shown
    int colour;
  };
  const Case cases[] = {
      {1, 1, 0, 14},    {1, 80, 632, 14}, {2, 3, 16, 7}, {25, 80, 632, 7},
      {1, 81, 632, 14},  // pending past the last column: shown on it
      {1, 82, {}, 0},   {1, 0, {}, 0},    {0, 1, {}, 0}, {26, 1, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    const auto cursor = TextCursorOf(EditingAt(c.row, c.column));
    ASSERT_EQ(cursor.has_value(), c.left.has_value());
    if (!cursor) continue;
    EXPECT_EQ(cursor->left, *c.left);
    EXPECT_EQ(cursor->top, c.row * 16 - 2);
    EXPECT_EQ(cursor->width, 8);
    EXPECT_EQ(cursor->height, 2);
    EXPECT_EQ(cursor->colour, c.colour);
  }
}

TEST_F(TextCursorTest, AFullRowLeavesTheCursorShownOnItsLastColumn) {
  WriteText(std::string(80, 'a'), End::None);
  Screen editing = CurrentScreen();
  ASSERT_EQ(editing.cursor_column, 81);
  editing.cursor_visible = true;
  const auto cursor = TextCursorOf(editing);
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->left, 79 * 8);
  EXPECT_EQ(cursor->top, 14);
}

TEST_F(TextCursorTest, NotShownOutsideALineEditOrInGraphicsModes) {
  Screen quiet = CurrentScreen();
  EXPECT_FALSE(TextCursorOf(quiet).has_value());
  SetScreenMode(9);
  EXPECT_FALSE(TextCursorOf(EditingAt(1, 1)).has_value());
}

}  // namespace
}  // namespace duvo
