// The monitor look: the scan lines and their gaps, the glow, the colours,
// and the redraw of the rows that changed.
#include "platform/hosts/shared/monitor_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace duvo {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  Picture(int w, int h, std::uint32_t colour)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, colour) {}
  void set(int x, int y, std::uint32_t colour) {
    pixels[static_cast<std::size_t>(y * width + x)] = colour;
  }
  RgbPicture view() const { return {pixels.data(), width, height}; }
};

struct Window {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  Window(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0xABCDEF) {}
  PixelSurface surface() { return {pixels.data(), width, height, width}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  int red(int x, int y) const { return static_cast<int>(at(x, y) >> 16 & 0xFF); }
  int green(int x, int y) const { return static_cast<int>(at(x, y) >> 8 & 0xFF); }
  int blue(int x, int y) const { return static_cast<int>(at(x, y) & 0xFF); }
};

Window Drawn(Look look, const Picture& picture, int width, int height) {
  Window window(width, height);
  MonitorLook monitor;
  monitor.drawWhole(look, picture.view(), window.surface());
  return window;
}

// The rows of a column, top to bottom, whose green is higher than both
// neighbours' (a plateau counts once).
int Peaks(const Window& window, int x, int from_y, int to_y) {
  int peaks = 0;
  for (int y = from_y; y < to_y; ++y) {
    int next = y + 1;
    while (next < to_y && window.green(x, next) == window.green(x, y)) ++next;
    if (next >= to_y) break;
    if (window.green(x, y) > window.green(x, y - 1) && window.green(x, y) > window.green(x, next)) {
      ++peaks;
    }
    y = next - 1;
  }
  return peaks;
}

TEST(MonitorLookTest, ScanLinesShowAGapBetweenThemWhereTheWindowHasRoomForOne) {
  struct Case {
    std::string name;
    int picture_width, picture_height, window_width, window_height;
    int lines_a_row;  // 0: no gap can show, the light is even
  };
  const std::vector<Case> cases = {
      {"mode 13 double-scanned at 1080", 320, 200, 1440, 1080, 2},
      {"mode 8 double-scanned at 1080", 640, 200, 1440, 1080, 2},
      {"a 240-row picture double-scanned at 1440", 320, 240, 1920, 1440, 2},
      {"mode 9 as drawn at 1080", 640, 350, 1440, 1080, 1},
      {"text as drawn at 1080", 640, 400, 1440, 1080, 1},
      {"text as drawn at a non-integer 2.4", 640, 400, 1280, 960, 1},
      {"mode 12 as drawn at 1440", 640, 480, 1920, 1440, 1},
      {"text at 480: no room for gaps", 640, 400, 640, 480, 0},
      {"mode 13 at 600: no room for gaps", 320, 200, 800, 600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Window window = Drawn(Look::Vga, Picture(c.picture_width, c.picture_height, 0xFFAAAAAA),
                                c.window_width, c.window_height);
    const PictureRect rect = FourByThreeRect(c.window_width, c.window_height);
    // Forty picture rows from the middle.
    const double rows_a_pixel = static_cast<double>(c.picture_height) / rect.height;
    const int from =
        rect.y + static_cast<int>(std::lround((c.picture_height / 2 - 20) / rows_a_pixel));
    const int to =
        rect.y + static_cast<int>(std::lround((c.picture_height / 2 + 20) / rows_a_pixel));
    const int x = rect.x + rect.width / 2;
    int darkest = 255, brightest = 0;
    for (int y = from; y < to; ++y) {
      darkest = std::min(darkest, window.green(x, y));
      brightest = std::max(brightest, window.green(x, y));
    }
    if (c.lines_a_row == 0) {
      EXPECT_LE(brightest - darkest, 2);
      continue;
    }
    EXPECT_NEAR(Peaks(window, x, from, to), 40 * c.lines_a_row, 1);
    // A gap to see: its light well under the lines' middles.
    EXPECT_LT(darkest, brightest * 7 / 10);
  }
}

TEST(MonitorLookTest, TheGlowSpreadsAlongTheLineAndFadesWithinAFewPixels) {
  // One white column of a black 640x480 picture, at twice its size.
  Picture picture(640, 480, 0xFF000000);
  for (int y = 0; y < 480; ++y) picture.set(320, y, 0xFFFFFFFF);
  const Window sharp = Drawn(Look::Sharp, picture, 1280, 960);
  const Window vga = Drawn(Look::Vga, picture, 1280, 960);
  const int y = 481;  // the middle of a scan line
  int sharp_lit = 0;
  for (int x = 0; x < 1280; ++x) sharp_lit += sharp.green(x, y) > 0;
  EXPECT_EQ(sharp_lit, 2);
  // Right of the line (window columns 640 and 641), by picture pixels.
  const auto glow = [&](int pixels_away) { return vga.green(641 + 2 * pixels_away, y); };
  EXPECT_GT(glow(1), glow(2));
  EXPECT_GT(glow(2), glow(3));
  EXPECT_GT(glow(2), 0);
  EXPECT_LT(glow(1), vga.green(640, y) / 2);
  EXPECT_EQ(glow(12), 0);
  // The same to the left.
  EXPECT_EQ(vga.green(640 - 2 * 2, y), glow(2));
  // Along the line, not across it: a white row lights only the lines next to it.
  Picture row(640, 480, 0xFF000000);
  for (int x = 0; x < 640; ++x) row.set(x, 240, 0xFFFFFFFF);
  const Window across = Drawn(Look::Vga, row, 1280, 960);
  EXPECT_GT(across.green(640, 481), 200);
  EXPECT_EQ(across.green(640, 481 - 8), 0);
  EXPECT_EQ(across.green(640, 481 + 8), 0);
}

TEST(MonitorLookTest, ColoursAtKnownPointsKeepTheirHueBlackAndTheirLight) {
  struct Case {
    std::string name;
    std::uint32_t colour;
  };
  const std::vector<Case> cases = {
      {"black", 0xFF000000}, {"red", 0xFFAA0000},  {"grey", 0xFFAAAAAA},
      {"white", 0xFFFFFFFF}, {"blue", 0xFF0000AA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Window window = Drawn(Look::Vga, Picture(640, 400, c.colour), 1440, 1080);
    // Over whole scan lines in the middle (27 window rows are 10 of them),
    // the light is the signal's through the tube's gamma and phosphor.
    const int x = 720;
    std::array<double, 3> mean{};
    for (int y = 540; y < 540 + 27; ++y) {
      mean[0] += window.red(x, y) / 27.0;
      mean[1] += window.green(x, y) / 27.0;
      mean[2] += window.blue(x, y) / 27.0;
    }
    const std::array<int, 3> signal = {static_cast<int>(c.colour >> 16 & 0xFF),
                                       static_cast<int>(c.colour >> 8 & 0xFF),
                                       static_cast<int>(c.colour & 0xFF)};
    const std::array<double, 3> phosphor = {0.95, 0.98, 1.0};
    for (int channel = 0; channel < 3; ++channel) {
      if (signal[channel] == 0) {
        // No light where the signal has none, anywhere.
        for (int y = 0; y < 1080; y += 7) {
          const std::uint32_t shown = window.at(x, y);
          ASSERT_EQ(shown >> (16 - 8 * channel) & 0xFF, 0u) << "row " << y;
        }
        continue;
      }
      const double light = 255 * phosphor[channel] * std::pow(signal[channel] / 255.0, 1.12);
      // White's line middles are held at the brightest level: a little less light.
      const double tolerance = signal[channel] == 255 ? 0.12 : 0.04;
      EXPECT_NEAR(mean[channel], light, light * tolerance) << "channel " << channel;
      if (signal[channel] == 255) {
        EXPECT_GE(mean[channel], light * 0.85);
      }
    }
    if (c.colour == 0xFFFFFFFF) {
      // In a gap the phosphor's white shows: blue over green over red.
      int gap = 540;
      for (int y = 540; y < 550; ++y) {
        if (window.green(x, y) < window.green(x, gap)) gap = y;
      }
      EXPECT_LT(window.red(x, gap), window.green(x, gap));
      EXPECT_LT(window.green(x, gap), window.blue(x, gap));
    }
  }
}

TEST(MonitorLookTest, TheBlackAroundThePictureAndSharpPixelsAsTheyAre) {
  Picture picture(320, 200, 0xFF00AA00);
  picture.set(0, 0, 0xFFFFFFFF);
  // 1920x1080 holds a 1440x1080 picture with 240 columns of black each side.
  for (const Look look : {Look::Sharp, Look::Vga}) {
    const Window window = Drawn(look, picture, 1920, 1080);
    EXPECT_EQ(window.at(0, 540) & 0xFFFFFF, 0u);
    EXPECT_EQ(window.at(239, 540) & 0xFFFFFF, 0u);
    EXPECT_EQ(window.at(1680, 540) & 0xFFFFFF, 0u);
    EXPECT_NE(window.at(960, 540) & 0xFFFFFF, 0u);
  }
  const Window sharp = Drawn(Look::Sharp, picture, 1920, 1080);
  // 4.5 window pixels a picture pixel: the top left one covers 240..244.
  for (int x = 240; x < 244; ++x) EXPECT_EQ(sharp.at(x, 2) & 0xFFFFFF, 0xFFFFFFu) << x;
  EXPECT_EQ(sharp.at(245, 2) & 0xFFFFFF, 0x00AA00u);
  EXPECT_EQ(sharp.at(960, 540) & 0xFFFFFF, 0x00AA00u);
}

TEST(MonitorLookTest, AFrameThatChangesSomeRowsLooksAsIfDrawnAfresh) {
  struct Case {
    std::string name;
    int width, height, window_width, window_height;
    std::vector<int> changed_rows;
  };
  const std::vector<Case> cases = {
      {"one row of a 200-row picture", 320, 200, 1280, 960, {100}},
      {"the first and last rows of text", 640, 400, 1440, 1080, {0, 399}},
      {"rows of mode 9 at a non-integer size", 640, 350, 1000, 750, {3, 4, 5, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture(c.width, c.height, 0xFF0000AA);
    for (int x = 0; x < c.width; x += 3) picture.set(x, c.height / 2, 0xFFFFFF55);
    Window window(c.window_width, c.window_height);
    MonitorLook kept;
    kept.drawWhole(Look::Vga, picture.view(), window.surface());
    for (const int row : c.changed_rows) {
      for (int x = 0; x < c.width; x += 2) picture.set(x, row, 0xFFAA5500);
    }
    kept.drawWhole(Look::Vga, picture.view(), window.surface());
    const Window fresh = Drawn(Look::Vga, picture, c.window_width, c.window_height);
    EXPECT_EQ(window.pixels, fresh.pixels);
  }
}

TEST(MonitorLookTest, TheWidestInstructionsDrawThePixelsThePlainLoopsDraw) {
  struct Case {
    std::string name;
    int picture_width, picture_height, window_width, window_height;
  };
  const std::vector<Case> cases = {
      {"text at 1920x1080", 640, 400, 1920, 1080},
      {"mode 8 at 1920x1080", 640, 200, 1920, 1080},
      {"mode 9 at 1920x1080", 640, 350, 1920, 1080},
      {"mode 12 at 1920x1080", 640, 480, 1920, 1080},
      {"mode 13 at 1920x1080", 320, 200, 1920, 1080},
      {"320x240 at 1920x1080", 320, 240, 1920, 1080},
      {"mode 12 at twice its size: whole pixels", 640, 480, 1280, 960},
      {"text narrower than the picture", 640, 400, 533, 400},
      {"mode 13 at odd sizes", 320, 200, 1001, 757},
      {"text at a size that ends the rows off the vectors' width", 640, 400, 1366, 768},
  };
  // Every level of every channel somewhere, with edges, runs and black rows.
  const auto paint = [](int width, int height) {
    Picture picture(width, height, 0xFF000000);
    for (int y = 0; y < height; ++y) {
      if (y % 11 == 5) continue;
      for (int x = 0; x < width; ++x) {
        const auto level = static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF);
        const std::uint32_t colour =
            (x / 5 + y / 3) % 4 == 0 ? 0xFFFFFFFF : 0xFF000000 | level << 16 | (255 - level) << 8;
        picture.set(x, y, colour | static_cast<std::uint32_t>((x * y) & 0xFF));
      }
    }
    return picture;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = paint(c.picture_width, c.picture_height);
    Window widest(c.window_width, c.window_height);
    Window plain(c.window_width, c.window_height);
    MonitorLook(LookInstructions::Widest).drawWhole(Look::Vga, picture.view(), widest.surface());
    MonitorLook(LookInstructions::Plain).drawWhole(Look::Vga, picture.view(), plain.surface());
    ASSERT_EQ(widest.pixels.size(), plain.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.pixels.size(); ++i)
      differing += widest.pixels[i] != plain.pixels[i];
    EXPECT_EQ(differing, 0u);
    // Not all black: the picture's light reached the window.
    EXPECT_GT(std::count_if(plain.pixels.begin(), plain.pixels.end(),
                            [](std::uint32_t colour) { return (colour & 0xFFFFFF) > 0x101010; }),
              c.window_width * c.window_height / 10);
  }
}

TEST(MonitorLookTest, LooksByName) {
  EXPECT_EQ(LookNamed("vga"), Look::Vga);
  EXPECT_EQ(LookNamed("sharp"), Look::Sharp);
  EXPECT_EQ(LookNamed("VGA"), std::nullopt);
  EXPECT_EQ(NextLook(Look::Sharp), Look::Vga);
  EXPECT_EQ(NextLook(Look::Vga), Look::Sharp);
}

}  // namespace
}  // namespace duvo
