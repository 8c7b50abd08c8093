// The terminal host's pure parts, without a terminal: which text lands in
// which cell, and the bytes that bring the terminal from one frame to the next.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/terminal/cell_frame.h"
#include "platform/hosts/terminal/frame_output.h"
#include "platform/hosts/terminal/symbol_renderer.h"
#include "platform/internal/attribute_colors.h"

namespace duvo {
namespace {

struct Mode {
  int number, width, height, columns, rows;
};
constexpr Mode kTextMode{0, 640, 400, 80, 25};
constexpr Mode kMode9{9, 640, 350, 80, 25};
constexpr Mode kMode12{12, 640, 480, 80, 30};
constexpr Mode kMode13{13, 320, 200, 40, 25};

Screen BlankScreen(const Mode& mode) {
  Screen screen;
  screen.mode = mode.number;
  screen.width = mode.width;
  screen.height = mode.height;
  screen.columns = mode.columns;
  screen.rows = mode.rows;
  screen.cell_height = mode.height / mode.rows;
  screen.pixels.assign(static_cast<std::size_t>(mode.width * mode.height), 0);
  screen.cells.assign(static_cast<std::size_t>(mode.columns * mode.rows), TextCell{});
  std::copy(kAttributeColors.begin(), kAttributeColors.end(), screen.palette.begin());
  return screen;
}

void Put(Screen& screen, int row, int column, char character, std::uint8_t foreground) {
  screen.cells[static_cast<std::size_t>((row - 1) * screen.columns + column - 1)] = {
      static_cast<std::uint8_t>(character), foreground, 0};
}

const TerminalCell& At(const CellFrame& frame, int row, int column) {
  return frame.cells[static_cast<std::size_t>(row * kTerminalColumns + column)];
}

TEST(CellFrameTest, FitsTheThirtyRowsOfMode12IntoTwentyFive) {
  Screen screen = BlankScreen(kMode12);
  Put(screen, 1, 1, 'A', 15);
  Put(screen, 30, 80, 'Z', 15);
  // Text rows 3 and 4 meet on terminal row 3: a character of either shows.
  Put(screen, 3, 20, 'C', 15);
  Put(screen, 4, 21, 'D', 15);
  CellFrame frame;
  ComposeText(screen, ColourDepth::Sixteen, frame);
  EXPECT_EQ(At(frame, 0, 0).symbol, U'A');
  EXPECT_EQ(At(frame, 24, 79).symbol, U'Z');
  EXPECT_EQ(At(frame, 2, 19).symbol, U'C');
  EXPECT_EQ(At(frame, 2, 20).symbol, U'D');
  EXPECT_EQ(At(frame, 3, 20).symbol, U' ');
  EXPECT_EQ(At(frame, 0, 0).foreground, 15u);
}

TEST(CellFrameTest, GivesEachCellOfThe40ColumnModeTwoTerminalCells) {
  Screen screen = BlankScreen(kMode13);
  Put(screen, 1, 1, 'A', 14);
  Put(screen, 1, 2, 'B', 14);
  Put(screen, 25, 40, 'Z', 14);
  CellFrame frame;
  ComposeText(screen, ColourDepth::Sixteen, frame);
  // Yellow is the terminal's colour 11; the blank half keeps the colours.
  const TerminalCell a{U'A', 11, 0}, b{U'B', 11, 0}, blank{U' ', 11, 0};
  EXPECT_EQ(At(frame, 0, 0), a);
  EXPECT_EQ(At(frame, 0, 1), blank);
  EXPECT_EQ(At(frame, 0, 2), b);
  EXPECT_EQ(At(frame, 0, 3), blank);
  EXPECT_EQ(At(frame, 24, 78).symbol, U'Z');
  EXPECT_EQ(At(frame, 24, 79), blank);
}

TEST(CellFrameTest, HidesTextInItsOwnBackgroundColour) {
  Screen graphics = BlankScreen(kMode9);
  Put(graphics, 2, 2, 'X', 0);  // black on the black background
  Put(graphics, 2, 3, 'Y', 15);
  CellFrame frame;
  const TerminalCell picture{U'\u2580', 9, 4};  // what the symbols made of the pixels
  frame.cells.assign(frame.cells.size(), picture);
  ComposeText(graphics, ColourDepth::Sixteen, frame);
  EXPECT_EQ(At(frame, 1, 1), picture);
  EXPECT_EQ(At(frame, 1, 2), (TerminalCell{U'Y', 15, 0}));

  // The text screen has no picture under its cells: the cell shows blank.
  Screen text = BlankScreen(kTextMode);
  Put(text, 2, 2, 'X', 0);
  CellFrame text_frame;
  ComposeText(text, ColourDepth::Sixteen, text_frame);
  EXPECT_EQ(At(text_frame, 1, 1), (TerminalCell{U' ', 0, 0}));
}

TEST(CellFrameTest, ShowsTheCursorOnlyWhileALineIsEditedInTextMode) {
  struct Case {
    int row, column;
    bool visible;
    std::optional<std::pair<int, int>> expected;  // 0-based
  };
  const Case cases[] = {
      {3, 4, false, std::nullopt},
      {3, 4, true, std::pair(2, 3)},
      {25, 80, true, std::pair(24, 79)},
      // Pending after a write that filled the row: shown on its last column.
      {7, 81, true, std::pair(6, 79)},
      {26, 1, true, std::nullopt},
  };
  for (const Case& c : cases) {
    Screen screen = BlankScreen(kTextMode);
    screen.cursor_row = c.row;
    screen.cursor_column = c.column;
    screen.cursor_visible = c.visible;
    CellFrame frame;
    ComposeText(screen, ColourDepth::Sixteen, frame);
    EXPECT_EQ(frame.cursor, c.expected) << c.row << "," << c.column;
  }
}

TEST(CellFrameTest, TakesTheNearestOfTheSixteenOrTheExactColour) {
  EXPECT_EQ(ForTerminal(0xAA0000, ColourDepth::Sixteen), 1u);  // red counts first there
  EXPECT_EQ(ForTerminal(0x0000AA, ColourDepth::Sixteen), 4u);
  EXPECT_EQ(ForTerminal(0x5050F0, ColourDepth::Sixteen), 12u);
  EXPECT_EQ(ForTerminal(0x5050F0, ColourDepth::Indexed256), 12u);
  EXPECT_EQ(ForTerminal(0x123456, ColourDepth::Direct), kDirectColour | 0x123456);
}

TEST(FrameOutputTest, SendsOnlyTheChangedCellsTheirColoursAndTheCursor) {
  FrameOutput output("<show>", "<hide>");
  CellFrame frame;
  const std::string first = output.update(frame, false);
  EXPECT_TRUE(first.starts_with("\x1b[0m\x1b[2J\x1b[1;1H\x1b[37;40m "));
  EXPECT_TRUE(first.ends_with("<hide>"));

  frame.cells[5] = {U'A', 15, 1};
  frame.cells[6] = {U'\u00E9', 15, 1};
  frame.cells[3 * kTerminalColumns + 79] = {U'Z', kDirectColour | 0x112233, 0};
  frame.cursor = std::pair(4, 2);
  EXPECT_EQ(output.update(frame, false),
            "\x1b[1;6H\x1b[97;41mA\xC3\xA9"
            "\x1b[4;80H\x1b[38;2;17;34;51;40mZ"
            "\x1b[5;3H<show>");
  // Nothing changed: the cursor is put back where it belongs, nothing more.
  EXPECT_EQ(output.update(frame, false), "\x1b[5;3H");
  // Once the terminal was someone else's, its cursor is shown again.
  output.forgetCursor();
  EXPECT_EQ(output.update(frame, false), "\x1b[5;3H<show>");
}

TEST(FrameOutputTest, SendsEverythingAfterAClearWhenAsked) {
  FrameOutput output("<show>", "<hide>");
  CellFrame frame;
  output.update(frame, false);
  const std::string again = output.update(frame, true);
  EXPECT_TRUE(again.starts_with("\x1b[0m\x1b[2J\x1b[1;1H\x1b[37;40m"));
  // Every cell, each after the one before it without a move: 25 moves, one a row.
  std::size_t moves = 0;
  for (std::size_t at = again.find("H"); at != std::string::npos; at = again.find('H', at + 1)) {
    ++moves;
  }
  EXPECT_EQ(moves, 25u);
  EXPECT_TRUE(again.ends_with("<hide>"));
}

// chafa sees only cells that show pixels, and each of them again only when
// its pixels change.
TEST(SymbolRendererTest, RendersOnlyThePixelCellsThatChanged) {
  Screen screen = BlankScreen(kMode9);
  Put(screen, 1, 1, 'A', 15);
  Put(screen, 1, 2, 'B', 15);
  SymbolRenderer renderer;
  auto render = [&] {
    CellFrame frame;
    ComposeText(screen, ColourDepth::Direct, frame);
    const std::size_t before = renderer.renderedCells();
    renderer.render(screen, ColourDepth::Direct, frame);
    return std::pair(renderer.renderedCells() - before, frame);
  };
  EXPECT_EQ(render().first, static_cast<std::size_t>(kTerminalColumns * kTerminalRows - 2));
  EXPECT_EQ(render().first, 0u);
  // A pixel under cell 9, 2 and one under a text cell.
  screen.pixels[static_cast<std::size_t>(9 * 14 * 640 + 2 * 8)] = 15;
  screen.pixels[static_cast<std::size_t>(3 * 640 + 4)] = 15;
  const auto [count, frame] = render();
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(At(frame, 0, 0).symbol, U'A');
  EXPECT_NE(At(frame, 9, 2).symbol, U' ');
  EXPECT_EQ(At(frame, 9, 3).symbol, U' ');
  // The text leaves: its cell shows its pixels.
  Put(screen, 1, 1, ' ', 15);
  const auto [uncovered, shown] = render();
  EXPECT_EQ(uncovered, 1u);
  EXPECT_NE(At(shown, 0, 0).symbol, U'A');
  EXPECT_NE(At(shown, 0, 0).symbol, U' ');  // the pixel under it
}

// Which colour a cell shows in each eighth of its width, for the symbols
// that split a cell in columns; none for any other.
std::optional<std::array<TerminalColour, 8>> ColumnsShown(const TerminalCell& cell) {
  int lit_from = 0, lit_to = 0;  // the foreground's eighths
  if (cell.symbol == U' ') {
  } else if (cell.symbol == U'\u2588') {
    lit_to = 8;
  } else if (cell.symbol >= U'\u2589' && cell.symbol <= U'\u258F') {
    lit_to = static_cast<int>(U'\u258F' - cell.symbol) + 1;  // left seven eighths down to one
  } else if (cell.symbol == U'\u2590') {
    lit_from = 4, lit_to = 8;
  } else if (cell.symbol == U'\u2595') {
    lit_from = 7, lit_to = 8;
  } else {
    return std::nullopt;
  }
  std::array<TerminalColour, 8> shown{};
  for (int eighth = 0; eighth < 8; ++eighth) {
    shown[static_cast<std::size_t>(eighth)] =
        eighth >= lit_from && eighth < lit_to ? cell.foreground : cell.background;
  }
  return shown;
}

// The PC's picture and the built-in machine's, whose symbols are searched
// for less thoroughly, both give a cell split in columns its exact symbol
// and colours: each cell here is 4 of the picture's pixels wide.
TEST(SymbolRendererTest, CellsSplitInColumnsGetTheirExactSymbolInEveryPicture) {
  const std::vector<std::string> splits = {"aabb", "abbb", "aaab", "aaaa", "bbba", "baaa"};
  Screen game = BlankScreen(kMode13);
  game.cells.assign(game.cells.size(), TextCell{0, 0, 0});
  Screen machine;
  machine.mode = kMachinePictureMode;
  machine.width = kMachinePictureWidth;
  machine.height = kMachinePictureHeight;
  machine.columns = machine.rows = 0;
  for (Screen* screen : {&game, &machine}) {
    screen->palette[2] = {10, 50, 20};
    screen->palette[5] = {60, 10, 40};
    screen->pixels.assign(static_cast<std::size_t>(screen->width * screen->height), 2);
    for (int y = 0; y < screen->height; ++y) {
      for (std::size_t split = 0; split < splits.size(); ++split) {
        for (int x = 0; x < 4; ++x) {
          const int column = static_cast<int>(split) * 2 + 1;
          screen->pixels[static_cast<std::size_t>(y * screen->width + column * 4 + x)] =
              splits[split][static_cast<std::size_t>(x)] == 'a' ? 5 : 2;
        }
      }
    }
    SymbolRenderer renderer;
    CellFrame frame;
    ComposeText(*screen, ColourDepth::Direct, frame);
    renderer.render(*screen, ColourDepth::Direct, frame);
    const TerminalColour a = ForTerminal(RgbOfEntry(screen->palette[5]), ColourDepth::Direct);
    const TerminalColour b = ForTerminal(RgbOfEntry(screen->palette[2]), ColourDepth::Direct);
    for (std::size_t split = 0; split < splits.size(); ++split) {
      std::array<TerminalColour, 8> expected{};
      for (std::size_t eighth = 0; eighth < 8; ++eighth) {
        expected[eighth] = splits[split][eighth / 2] == 'a' ? a : b;
      }
      for (int row : {0, 7, 24}) {
        const TerminalCell& cell = At(frame, row, static_cast<int>(split) * 2 + 1);
        EXPECT_EQ(ColumnsShown(cell), expected)
            << "mode " << screen->mode << ", " << splits[split] << " in row " << row << ": U+"
            << std::hex << static_cast<std::uint32_t>(cell.symbol);
      }
    }
  }
}

}  // namespace
}  // namespace duvo
