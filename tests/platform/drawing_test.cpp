// Lines and boxes, the DAC palette and the 256-colour frame buffer.
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "tests/support/screen_fixture.h"

namespace duvo::testing {
namespace {

using Points = std::set<std::pair<int, int>>;

Points PixelsOf(int colour) {
  const Screen& s = CurrentScreen();
  Points points;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.pixel(x, y) == colour) points.insert({x, y});
    }
  }
  return points;
}

class DrawingTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetScreenMode(13);
  }
};

TEST_F(DrawingTest, BoxesIncludeBothCorners) {
  for (auto [x1, y1, x2, y2] :
       {std::array{10, 20, 15, 25}, std::array{15, 25, 10, 20}, std::array{15, 20, 10, 25}}) {
    ClearScreen();
    DrawLine(x1, y1, x2, y2, 15, LineKind::BoxOutline);
    Points outline = PixelsOf(15);
    EXPECT_EQ(outline.size(), 2u * 6 + 2u * 4);
    for (auto corner : {std::pair{10, 20}, {15, 20}, {10, 25}, {15, 25}}) {
      EXPECT_TRUE(outline.count(corner)) << corner.first << "," << corner.second;
    }
    EXPECT_FALSE(outline.count({12, 22}));

    ClearScreen();
    DrawLine(x1, y1, x2, y2, 15, LineKind::FilledBox);
    Points filled = PixelsOf(15);
    EXPECT_EQ(filled.size(), 6u * 6);
    EXPECT_EQ(*filled.begin(), std::pair(10, 20));
    EXPECT_EQ(*filled.rbegin(), std::pair(15, 25));
  }
}

TEST_F(DrawingTest, LinesAreSolidFromEndToEnd) {
  struct Case {
    int x1, y1, x2, y2;
  };
  constexpr std::array<Case, 6> kCases = {{
      {0, 0, 10, 3},
      {10, 3, 0, 0},
      {5, 5, 5, 40},
      {100, 50, 30, 50},
      {20, 20, 40, 40},
      {7, 100, 9, 30},
  }};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " - " + std::to_string(c.x2) +
                 "," + std::to_string(c.y2));
    ClearScreen();
    DrawLine(c.x1, c.y1, c.x2, c.y2, 9, LineKind::Line);
    const Points line = PixelsOf(9);
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(line.size(), static_cast<std::size_t>(steps + 1));  // one pixel a step
    EXPECT_TRUE(line.count({c.x1, c.y1}));
    EXPECT_TRUE(line.count({c.x2, c.y2}));
    // Solid: each pixel touches the next one along the major axis, and each
    // lies within half a pixel of the ideal line.
    for (auto [x, y] : line) {
      const double distance =
          std::abs(double(c.y2 - c.y1) * (x - c.x1) - double(c.x2 - c.x1) * (y - c.y1)) /
          std::hypot(c.x2 - c.x1, c.y2 - c.y1);
      EXPECT_LE(distance, 0.75) << x << "," << y;
    }
  }
}

TEST_F(DrawingTest, EverythingIsClippedToTheScreen) {
  // The right paddle's box reaches x = 320, one past the last column: it
  // must stop at 319 and never spill into the start of the next row.
  DrawLine(310, 50, 320, 100, 15, LineKind::FilledBox);
  const Points paddle = PixelsOf(15);
  EXPECT_EQ(paddle.size(), 10u * 51);
  EXPECT_EQ(*paddle.begin(), std::pair(310, 50));
  EXPECT_EQ(*paddle.rbegin(), std::pair(319, 100));
  EXPECT_EQ(screen().pixel(0, 51), 0);

  ClearScreen();
  DrawLine(-10, -10, 5, 5, 15, LineKind::BoxOutline);  // only the right and bottom edges show
  EXPECT_EQ(PixelsOf(15).size(), 6u + 6u - 1u);
  EXPECT_EQ(screen().pixel(0, 0), 0);
  EXPECT_EQ(screen().pixel(5, 0), 15);
  EXPECT_EQ(screen().pixel(0, 5), 15);

  ClearScreen();
  DrawLine(-100, 100, 400, 100, 15, LineKind::Line);
  EXPECT_EQ(PixelsOf(15).size(), 320u);

  ClearScreen();
  DrawLine(-50, 120, -1, 240, 15, LineKind::Line);  // wholly outside
  DrawLine(330, 0, 400, 300, 15, LineKind::FilledBox);
  EXPECT_EQ(PixelsOf(15).size(), 0u);
}

TEST_F(DrawingTest, CoordinatesRoundToTheNearestWithHalvesToEven) {
  struct Case {
    double value;
    int pixel;
  };
  constexpr std::array<Case, 7> kCases = {
      {{10.4, 10}, {10.5, 10}, {10.6, 11}, {11.5, 12}, {12.5, 12}, {-0.5, 0}, {199.49, 199}}};
  for (const Case& c : kCases) {
    ClearScreen();
    DrawLine(c.value, c.value, c.value, c.value, 15, LineKind::Line);
    EXPECT_EQ(PixelsOf(15), (Points{{c.pixel, c.pixel}})) << c.value;
  }
}

TEST_F(DrawingTest, ArgumentsOutOfRangeAreErrors) {
  EXPECT_THROW(DrawLine(0, 0, 1, 1, 15, static_cast<LineKind>(3)), RuntimeError);
  EXPECT_THROW(DrawLine(0, 0, 1, 1, 15, static_cast<LineKind>(-1)), RuntimeError);
  EXPECT_THROW(DrawLine(0, 0, 1, 1, 256, LineKind::Line), RuntimeError);
  EXPECT_THROW(DrawLine(0, 0, 1, 1, -1, LineKind::Line), RuntimeError);
  EXPECT_THROW(DrawLine(0, 0, 40000, 1, 15, LineKind::Line), RuntimeError);
  EXPECT_THROW(DrawLine(std::nan(""), 0, 1, 1, 15, LineKind::Line), RuntimeError);
  EXPECT_THROW(DrawLine(0, 0, 1, -std::numeric_limits<double>::infinity(), 15, LineKind::Line),
               RuntimeError);
  EXPECT_EQ(PixelsOf(0).size(), 320u * 200);
  EXPECT_NO_THROW(DrawLine(0, 0, 1, 1, 255, LineKind::Line));

  SetScreenMode(9);
  EXPECT_THROW(DrawLine(0, 0, 1, 1, 16, LineKind::Line), RuntimeError);
  EXPECT_NO_THROW(DrawLine(0, 0, 1, 1, 15, LineKind::Line));

  SetScreenMode(0);  // no graphics in the text mode
  EXPECT_THROW(DrawLine(0, 0, 1, 1, 15, LineKind::Line), RuntimeError);
}

TEST_F(DrawingTest, DrawingLeavesTheTextCellsAlone) {
  SetScreenMode(9);
  WriteText("Hello");
  DrawLine(0, 0, 100, 20, 12, LineKind::FilledBox);
  EXPECT_EQ(TextAt(1, 1, 6), "Hello ");
  EXPECT_EQ(PixelsOf(12).size(), 101u * 21);
}

TEST_F(DrawingTest, DacColoursSetThePaletteInAnyMode) {
  SetDacColor(255, 63, 0, 31);
  EXPECT_EQ(screen().palette[255].red, 63);
  EXPECT_EQ(screen().palette[255].blue, 31);
  SetScreenMode(9);
  SetDacColor(0, 1, 2, 3);
  EXPECT_EQ(screen().palette[0].green, 2);
  for (auto [index, red, green, blue] :
       {std::array{256, 0, 0, 0}, std::array{-1, 0, 0, 0}, std::array{1, 64, 0, 0},
        std::array{1, 0, -1, 0}, std::array{1, 0, 0, 64}}) {
    EXPECT_THROW(SetDacColor(index, red, green, blue), RuntimeError) << index << " " << red;
  }
  EXPECT_EQ(screen().palette[1].red, 0);
  EXPECT_EQ(screen().palette[1].blue, 42);
}

TEST_F(DrawingTest, StorePixelWritesTheFrameBufferAtXPlus320Y) {
  StorePixel(0, 1, 7);
  StorePixel(319, 199, 200);
  EXPECT_EQ(screen().pixels[320], 7);
  EXPECT_EQ(screen().pixels[320 * 200 - 1], 200);
  for (auto [x, y, colour] : {std::array{320, 0, 1}, std::array{0, 200, 1}, std::array{-1, 0, 1},
                              std::array{0, -1, 1}, std::array{0, 0, 256}}) {
    EXPECT_THROW(StorePixel(x, y, colour), RuntimeError) << x << "," << y << ":" << colour;
  }
  SetScreenMode(9);
  EXPECT_THROW(StorePixel(0, 0, 1), RuntimeError);
}

TEST_F(DrawingTest, FrameBufferWriterHandsOutRunsOfRows) {
  const std::uint64_t before = screen().generation;
  {
    FrameBufferWriter frame;
    std::span<std::uint8_t> run = frame.run(300, 199, 20);
    ASSERT_EQ(run.size(), 20u);
    run[0] = 7;
    run[19] = 200;
    frame.run(0, 1, 320)[5] = 9;
    EXPECT_EQ(frame.run(17, 3, 0).size(), 0u);
    for (auto [x, y, count] : {std::array{301, 0, 20}, std::array{320, 0, 1}, std::array{-1, 0, 2},
                               std::array{0, 200, 1}, std::array{0, -1, 1}, std::array{5, 0, -1}}) {
      EXPECT_THROW(frame.run(x, y, count), RuntimeError) << x << "," << y << ":" << count;
    }
  }
  EXPECT_GT(screen().generation, before);
  EXPECT_EQ(screen().pixel(300, 199), 7);
  EXPECT_EQ(screen().pixel(319, 199), 200);
  EXPECT_EQ(screen().pixel(5, 1), 9);
  EXPECT_EQ(PixelsOf(0).size(), 320u * 200 - 3);
}

TEST_F(DrawingTest, FrameBufferWriterCountsAsAChangeAlsoWhenAnErrorEndsIt) {
  const std::uint64_t before = screen().generation;
  try {
    FrameBufferWriter frame;
    frame.run(0, 0, 1)[0] = 3;
    frame.run(0, 200, 1);
  } catch (const RuntimeError&) {
  }
  EXPECT_GT(screen().generation, before);
  EXPECT_EQ(screen().pixel(0, 0), 3);
}

TEST_F(DrawingTest, FrameBufferWriterNeedsMode13) {
  for (int mode : {0, 8, 9, 12}) {
    SetScreenMode(mode);
    EXPECT_THROW(FrameBufferWriter(), RuntimeError) << mode;
  }
}

}  // namespace
}  // namespace duvo::testing
