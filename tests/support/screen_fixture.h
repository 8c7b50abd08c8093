// A screen in its power-on state for each test, and ways to look at it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/internal/fonts.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/screen.h"
#include "tests/support/screen_text.h"

namespace duvo::testing {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(nullptr); }

  static const Screen& screen() { return CurrentScreen(); }

  static std::string RowText(int row) { return ScreenRowText(screen(), row); }

  // The characters from column on, count of them.
  static std::string TextAt(int row, int column, int count) {
    return RowText(row).substr(static_cast<std::size_t>(column - 1),
                               static_cast<std::size_t>(count));
  }

  // Whether the cell's pixels show character in foreground on background.
  static ::testing::AssertionResult CellShows(int row, int column, std::uint8_t character,
                                              int foreground, int background) {
    const Screen& s = screen();
    const auto glyph = FontForCellHeight(s.cell_height).glyph(character);
    for (int y = 0; y < s.cell_height; ++y) {
      for (int x = 0; x < s.cell_width; ++x) {
        const bool set = glyph[static_cast<std::size_t>(y)] & (0x80 >> x);
        const int expected = set ? foreground : background;
        const int actual = s.pixel((column - 1) * s.cell_width + x, (row - 1) * s.cell_height + y);
        if (actual != expected) {
          return ::testing::AssertionFailure()
                 << "cell " << row << "," << column << " pixel " << x << "," << y << " is "
                 << actual << ", expected " << expected;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  static int CountPixels(int colour) {
    int count = 0;
    for (std::uint8_t pixel : screen().pixels) count += pixel == colour;
    return count;
  }
};

}  // namespace duvo::testing
