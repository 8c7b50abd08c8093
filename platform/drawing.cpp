// Pixels: lines and boxes in the graphics modes, the DAC palette and the
// 256-colour frame buffer. Drawing leaves the text cells alone.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/internal/screen_changes.h"

namespace duvo {

namespace {

// Coordinates are 16-bit whole numbers: rounded to the nearest, halves to even,
// and out of the 16-bit range an overflow.
int ToCoordinate(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw RuntimeError("Overflow");
  return static_cast<int>(rounded);
}

int LargestColour(const Screen& screen) {
  return screen.mode == 13 ? 255 : 15;
}

void PutPixel(Screen& screen, int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return;
  screen.pixels[static_cast<std::size_t>(y * screen.width + x)] = colour;
}

// The rectangle between two corners, both included, clipped to the screen.
void FillBox(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), screen.width - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), screen.height - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) {
    auto row = screen.pixels.begin() + static_cast<std::ptrdiff_t>(y) * screen.width;
    std::fill(row + left, row + right + 1, colour);
  }
}

// Bresenham's line from the first point to the second, both ends included.
void PlotLine(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1, step_y = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (int x = x1, y = y1;;) {
    PutPixel(screen, x, y, colour);
    if (x == x2 && y == y2) break;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += step_x;
    }
    if (doubled <= dx) {
      error += dx;
      y += step_y;
    }
  }
}

}  // namespace

void DrawLine(double x1, double y1, double x2, double y2, int colour, LineKind kind) {
  Screen& screen = MutableScreen();
  if (screen.mode == 0) throw RuntimeError();  // no pixels to draw in the text mode
  if (kind < LineKind::Line || kind > LineKind::FilledBox) throw RuntimeError();
  if (colour < 0 || colour > LargestColour(screen)) throw RuntimeError();
  const int left = ToCoordinate(x1), top = ToCoordinate(y1);
  const int right = ToCoordinate(x2), bottom = ToCoordinate(y2);
  const auto value = static_cast<std::uint8_t>(colour);
  switch (kind) {
    case LineKind::Line:
      PlotLine(screen, left, top, right, bottom, value);
      break;
    case LineKind::BoxOutline:
      FillBox(screen, left, top, right, top, value);
      FillBox(screen, left, bottom, right, bottom, value);
      FillBox(screen, left, top, left, bottom, value);
      FillBox(screen, right, top, right, bottom, value);
      break;
    case LineKind::FilledBox:
      FillBox(screen, left, top, right, bottom, value);
      break;
  }
  ScreenChanged();
}

void SetDacColor(int index, int red, int green, int blue) {
  const auto component = [](int value) { return value >= 0 && value <= 63; };
  if (index < 0 || index > 255 || !component(red) || !component(green) || !component(blue)) {
    throw RuntimeError();
  }
  MutableScreen().palette[static_cast<std::size_t>(index)] = {static_cast<std::uint8_t>(red),
                                                              static_cast<std::uint8_t>(green),
                                                              static_cast<std::uint8_t>(blue)};
  ScreenChanged();
}

void StorePixel(int x, int y, int colour) {
  Screen& screen = MutableScreen();
  if (screen.mode != 13 || x < 0 || x > 319 || y < 0 || y > 199 || colour < 0 || colour > 255) {
    throw RuntimeError();
  }
  screen.pixels[static_cast<std::size_t>(x + 320 * y)] = static_cast<std::uint8_t>(colour);
  ScreenChanged();
}

FrameBufferWriter::FrameBufferWriter() {
  Screen& screen = MutableScreen();
  if (screen.mode != 13) throw RuntimeError();
  pixels_ = screen.pixels.data();
}

// Also when an error ends the stores: what was stored is on the screen.
FrameBufferWriter::~FrameBufferWriter() {
  ScreenChanged();
}

void FrameBufferWriter::RefuseRun() {
  throw RuntimeError();
}

}  // namespace duvo
