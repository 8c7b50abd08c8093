// Screen modes, the palette, colours and the soft-key line.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/internal/screen_changes.h"
#include "tests/support/screen_fixture.h"

namespace duvo::testing {
namespace {

constexpr std::array<std::array<int, 3>, 16> kAttributeColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

::testing::AssertionResult ColourIs(const DacColor& colour, std::array<int, 3> expected) {
  if (colour.red == expected[0] && colour.green == expected[1] && colour.blue == expected[2]) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "colour is " << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue};
}

struct ModeCase {
  int mode;
  int width, height, columns, rows, cell_height;
  int foreground;
};

class ModeSwitch : public ScreenTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSwitch, SetsGeometryClearsAndLoadsThePalette) {
  const ModeCase& c = GetParam();
  // Leave a mess in another mode first: text, a changed palette, a line.
  SetScreenMode(c.mode == 9 ? 12 : 9);
  WriteText("leftover");
  SetDacColor(3, 1, 2, 3);
  SetDacColor(200, 1, 2, 3);
  DrawLine(0, 0, 100, 100, 14, LineKind::Line);

  SetScreenMode(c.mode);
  const Screen& s = screen();
  EXPECT_EQ(s.mode, c.mode);
  EXPECT_EQ(s.width, c.width);
  EXPECT_EQ(s.height, c.height);
  EXPECT_EQ(s.columns, c.columns);
  EXPECT_EQ(s.rows, c.rows);
  EXPECT_EQ(s.cell_width, 8);
  EXPECT_EQ(s.cell_height, c.cell_height);
  EXPECT_EQ(s.pixels.size(), static_cast<std::size_t>(c.width * c.height));
  EXPECT_EQ(CountPixels(0), c.width * c.height);
  EXPECT_EQ(RowText(1), std::string(static_cast<std::size_t>(c.columns), ' '));
  EXPECT_EQ(TextWindowRows(), c.rows - 1);
  EXPECT_EQ(s.cursor_row, 1);
  EXPECT_EQ(s.cursor_column, 1);
  for (std::size_t i = 0; i < kAttributeColours.size(); ++i) {
    EXPECT_TRUE(ColourIs(s.palette[i], kAttributeColours[i])) << "attribute " << i;
  }
  EXPECT_FALSE(ColourIs(s.palette[200], {1, 2, 3}));

  WriteText("x", End::None);
  EXPECT_EQ(s.cell(1, 1).foreground, c.foreground);
  EXPECT_EQ(s.cell(1, 1).background, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeSwitch,
                         ::testing::Values(ModeCase{0, 640, 400, 80, 25, 16, 7},
                                           ModeCase{8, 640, 200, 80, 25, 8, 15},
                                           ModeCase{9, 640, 350, 80, 25, 14, 15},
                                           ModeCase{12, 640, 480, 80, 30, 16, 15},
                                           ModeCase{13, 320, 200, 40, 25, 8, 15}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(ScreenTest, TheModeInForceChangesNothing) {
  SetScreenMode(9);
  SetColors(12, 1);
  WriteText("kept", End::None);
  DrawLine(0, 100, 639, 100, 10, LineKind::Line);
  const Screen before = screen();

  SetScreenMode(9);
  EXPECT_EQ(screen().generation, before.generation);
  EXPECT_EQ(screen().pixels, before.pixels);
  EXPECT_EQ(RowText(1).substr(0, 4), "kept");
  EXPECT_EQ(screen().cursor_column, 5);
  EXPECT_TRUE(ColourIs(screen().palette[0], kAttributeColours[1]));
  WriteText("!", End::None);
  EXPECT_EQ(screen().cell(1, 5).foreground, 12);
}

TEST_F(ScreenTest, AModeTheAdapterCannotShowIsAnError) {
  SetScreenMode(9);
  WriteText("kept");
  for (int mode : {-1, 1, 2, 3, 7, 10, 11, 14, 256}) {
    try {
      SetScreenMode(mode);
      ADD_FAILURE() << "mode " << mode << " accepted";
    } catch (const RuntimeError& error) {
      EXPECT_STREQ(error.what(), "Illegal function call");
    }
    EXPECT_EQ(screen().mode, 9);
  }
  EXPECT_EQ(TextAt(1, 1, 4), "kept");
}

TEST_F(ScreenTest, TheTwoHundredFiftySixColourModeLoadsTheVgaDefaultPalette) {
  SetScreenMode(13);
  const auto& palette = screen().palette;
  struct Entry {
    int index;
    std::array<int, 3> colour;
  };
  // Known entries: greys, then the first, a middle and the last hue of
  // blocks at each intensity and saturation, then the black tail.
  constexpr std::array<Entry, 22> kEntries = {{
      {16, {0, 0, 0}},     {17, {5, 5, 5}},     {24, {28, 28, 28}},  {31, {63, 63, 63}},
      {32, {0, 0, 63}},    {33, {16, 0, 63}},   {34, {31, 0, 63}},   {37, {63, 0, 47}},
      {44, {63, 63, 0}},   {55, {0, 16, 63}},   {56, {31, 31, 63}},  {81, {49, 45, 63}},
      {104, {0, 0, 28}},   {129, {17, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},
      {207, {16, 8, 10}},  {224, {11, 11, 16}}, {226, {13, 11, 16}}, {227, {15, 11, 16}},
      {247, {11, 12, 16}}, {248, {0, 0, 0}},
  }};
  for (const Entry& entry : kEntries) {
    EXPECT_TRUE(ColourIs(palette[static_cast<std::size_t>(entry.index)], entry.colour))
        << "entry " << entry.index;
  }
  // Each block of 24 keeps its brightest and dimmest component.
  constexpr std::array<std::array<int, 2>, 9> kBlockLevels = {
      {{63, 0}, {63, 31}, {63, 45}, {28, 0}, {28, 14}, {28, 20}, {16, 0}, {16, 8}, {16, 11}}};
  for (int block = 0; block < 9; ++block) {
    for (int i = 0; i < 24; ++i) {
      const DacColor& c = palette[static_cast<std::size_t>(32 + 24 * block + i)];
      const int high = std::max({c.red, c.green, c.blue});
      const int low = std::min({c.red, c.green, c.blue});
      EXPECT_EQ(high, kBlockLevels[static_cast<std::size_t>(block)][0]) << block << "/" << i;
      EXPECT_EQ(low, kBlockLevels[static_cast<std::size_t>(block)][1]) << block << "/" << i;
    }
  }
  for (int i = 249; i < 256; ++i) EXPECT_TRUE(ColourIs(palette[static_cast<std::size_t>(i)], {}));
}

TEST_F(ScreenTest, BackgroundSetsTheColourOfAttributeZeroInGraphicsModes) {
  for (int mode : {8, 9, 12}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    SetScreenMode(mode);
    SetColors(15, 4);
    EXPECT_TRUE(ColourIs(screen().palette[0], kAttributeColours[4]));
    EXPECT_TRUE(ColourIs(screen().palette[4], kAttributeColours[4]));
    SetColors(15, 0);
    EXPECT_TRUE(ColourIs(screen().palette[0], kAttributeColours[0]));
    SetColors(2, 14);
    SetColors(0, 0);
    EXPECT_TRUE(ColourIs(screen().palette[0], kAttributeColours[0]));
    EXPECT_TRUE(ColourIs(screen().palette[14], kAttributeColours[14]));
    // The background does not go into the cells: text stays on attribute 0.
    SetColors(15, 1);
    WriteText("x", End::None);
    EXPECT_EQ(screen().cell(1, 1).background, 0);
    EXPECT_TRUE(CellShows(1, 1, 'x', 15, 0));
    // Foreground alone leaves attribute 0 as it is.
    SetColors(7);
    EXPECT_TRUE(ColourIs(screen().palette[0], kAttributeColours[1]));
    SetScreenMode(0);
  }
}

TEST_F(ScreenTest, BackgroundInTextModeColoursLaterCells) {
  WriteText("a", End::None);
  SetColors(15, 4);
  WriteText("b", End::None);
  EXPECT_TRUE(ColourIs(screen().palette[0], kAttributeColours[0]));
  EXPECT_EQ(screen().cell(1, 1).background, 0);
  EXPECT_EQ(screen().cell(1, 2).foreground, 15);
  EXPECT_EQ(screen().cell(1, 2).background, 4);
  EXPECT_TRUE(CellShows(1, 1, 'a', 7, 0));
  EXPECT_TRUE(CellShows(1, 2, 'b', 15, 4));
}

TEST_F(ScreenTest, ColoursOutOfRangeAreErrors) {
  constexpr int kNone = 1000;  // foreground only
  struct Case {
    int mode, foreground, background;
    bool accepted;
  };
  constexpr std::array<Case, 15> kCases = {{
      {0, 15, 7, true},
      {0, 16, kNone, false},
      {0, -1, kNone, false},
      {0, 7, 8, false},
      {9, 15, 15, true},
      {9, 16, kNone, false},
      {9, 15, 16, false},
      {9, 15, -1, false},
      {12, 0, 0, true},
      {8, 15, 16, false},
      {13, 255, kNone, true},
      {13, 256, kNone, false},
      {13, 15, 0, false},
      {13, -1, kNone, false},
      {12, 16, 0, false},
  }};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.foreground) + "," +
                 std::to_string(c.background));
    SetScreenMode(c.mode);
    SetColors(c.mode == 0 ? 7 : 15);
    const auto call = [&] {
      if (c.background == kNone) {
        SetColors(c.foreground);
      } else {
        SetColors(c.foreground, c.background);
      }
    };
    if (c.accepted) {
      EXPECT_NO_THROW(call());
    } else {
      EXPECT_THROW(call(), RuntimeError);
      WriteText("x", End::None);  // the colours in force are kept
      EXPECT_EQ(screen().cell(1, 1).foreground, c.mode == 0 ? 7 : 15);
    }
  }
}

// The function keys as the start-up binds them.
void BindStartupKeys() {
  const std::array<std::string, 10> words = {"Help",  "Dir", "Info", "Start", "About",
                                             "Blink", "Emu", "Mem",  "Roms",  "Quit"};
  for (int key = 1; key <= 10; ++key) {
    SetSoftKey(key, words[static_cast<std::size_t>(key - 1)] + "\r");
  }
  SetSoftKey(31, "Play\r");
}

TEST_F(ScreenTest, SoftKeyLineShowsTenCellsOfEightColumns) {
  BindStartupKeys();
  ShowSoftKeyLine(true);
  EXPECT_TRUE(SoftKeyLineShown());
  EXPECT_EQ(Cp437ToUtf8(RowText(25)),
            "1Help←  2Dir←   3Info←  4Start← 5About← 6Blink← 7Emu←   8Mem←   9Roms←  10Quit← ");
  // The label part is in reverse video; number and gap in the text colours.
  for (int column = 1; column <= 80; ++column) {
    const int in_cell = (column - 1) % 8;
    const bool label = column > 72 ? (in_cell >= 2 && in_cell <= 6) : (in_cell >= 1);
    const bool gap = in_cell == 7;
    const TextCell& cell = screen().cell(25, column);
    SCOPED_TRACE("column " + std::to_string(column));
    if (label && !gap) {
      EXPECT_EQ(cell.foreground, 0);
      EXPECT_EQ(cell.background, 7);
    } else {
      EXPECT_EQ(cell.foreground, 7);
      EXPECT_EQ(cell.background, 0);
    }
  }
  EXPECT_TRUE(CellShows(25, 2, 'H', 0, 7));
  EXPECT_TRUE(CellShows(25, 6, 27, 0, 7));
}

TEST_F(ScreenTest, SoftKeyLineCutsLongTextsAndFollowsTheMode) {
  SetSoftKey(1, "ABCDEFGHIJ");
  SetSoftKey(10, "abcdefgh\r");
  SetSoftKey(2, "\r");
  ShowSoftKeyLine(true);
  EXPECT_EQ(TextAt(25, 1, 16), "1ABCDEF 2\x1B      ");
  EXPECT_EQ(TextAt(25, 73, 8), "10abcde ");

  SetScreenMode(12);  // a new mode redraws the line on its own last row
  EXPECT_EQ(TextAt(30, 1, 8), "1ABCDEF ");
  EXPECT_EQ(screen().cell(30, 2).foreground, 15);
  EXPECT_EQ(RowText(25), std::string(80, ' '));

  SetScreenMode(13);  // forty columns hold five keys
  EXPECT_EQ(TextAt(25, 1, 17), "1ABCDEF 2\x1B      3");
  EXPECT_EQ(RowText(25).size(), 40u);

  ShowSoftKeyLine(false);
  EXPECT_FALSE(SoftKeyLineShown());
  EXPECT_EQ(RowText(25), std::string(40, ' '));
  EXPECT_EQ(CountPixels(0), 320 * 200);
}

TEST_F(ScreenTest, ClearScreenRedrawsTheSoftKeyLineInItsOwnColours) {
  SetSoftKey(1, "Help\r");
  SetScreenMode(9);
  ShowSoftKeyLine(true);
  DrawLine(0, 340, 639, 340, 12, LineKind::Line);  // across the soft-key row
  SetColors(0, 0);                                 // as the command prompt writes
  ClearScreen();
  EXPECT_EQ(TextAt(25, 1, 8), "1Help\x1B  ");
  EXPECT_TRUE(CellShows(25, 2, 'H', 15, 0));
  EXPECT_EQ(CountPixels(12), 0);
}

TEST_F(ScreenTest, EveryChangeMovesTheGeneration) {
  SetScreenMode(13);
  const std::array<std::function<void()>, 10> changes = {
      [] { WriteText("a", End::None); }, [] { WriteNumber(1); },
      [] { MoveCursor(3, 3); },          [] { ClearScreen(); },
      [] { ShowSoftKeyLine(true); },     [] { DrawLine(0, 0, 5, 5, 3, LineKind::FilledBox); },
      [] { SetDacColor(9, 1, 1, 1); },   [] { StorePixel(1, 1, 9); },
      [] { SetScreenMode(9); },          [] { SetColors(15, 2); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const std::uint64_t before = screen().generation;
    changes[i]();
    EXPECT_GT(screen().generation, before) << "change " << i;
  }
}

}  // namespace
}  // namespace duvo::testing
