// The display adapter: its modes, its palette and the screen's state.
#include <algorithm>
#include <array>

#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/internal/attribute_colors.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/screen_changes.h"
#include "platform/internal/text_state.h"

namespace duvo {

namespace {

struct ModeGeometry {
  int mode;
  int width, height;
  int columns, rows;
  int cell_height;
  int default_foreground;
};

// clang-format off
constexpr std::array<ModeGeometry, 5> kModes = {{
  // mode  pixels      text cells  cell   foreground
  {  0,    640, 400,   80, 25,     16,    7  },  // text only; shown with the 8x16 font
  {  8,    640, 200,   80, 25,      8,    15 },
  {  9,    640, 350,   80, 25,     14,    15 },
  { 12,    640, 480,   80, 30,     16,    15 },
  { 13,    320, 200,   40, 25,      8,    15 },
}};

// Entries 16-31 of the VGA's default palette: a ramp of greys.
constexpr std::array<std::uint8_t, 16> kGreyLevels = {
  0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63,
};

// Entries 32-247: three intensities, each at three saturations. At a given
// intensity the brightest component is `high`; the saturation sets the
// dimmest one, `low`.
struct HueBlockLevels {
  std::uint8_t high;
  std::array<std::uint8_t, 3> low;  // full, medium and weak saturation
};
constexpr std::array<HueBlockLevels, 3> kHueBlockLevels = {{
  {63, {0, 31, 45}},
  {28, {0, 14, 20}},
  {16, {0, 8, 11}},
}};
// clang-format on

// One block of 24 hues walks the colour wheel from blue through magenta,
// red, yellow, green and cyan back towards blue, one component changing at a
// time in four steps from low to high or back. Step k of 4 lies at
// low + (high - low) * k / 4, rounded to the nearest with halves down.
void FillHueBlock(std::array<DacColor, 256>& palette, int first, int high, int low) {
  std::array<std::uint8_t, 5> levels{};
  for (int k = 0; k <= 4; ++k) {
    const int scaled = low * 4 + (high - low) * k;  // four times the level
    levels[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((scaled + 1) / 4);
  }
  const auto rising = [&](int step) { return levels[static_cast<std::size_t>(step)]; };
  const auto falling = [&](int step) { return levels[static_cast<std::size_t>(4 - step)]; };
  const auto h = static_cast<std::uint8_t>(high);
  const auto l = static_cast<std::uint8_t>(low);
  for (int step = 0; step < 4; ++step) {
    palette[static_cast<std::size_t>(first + step)] = {rising(step), l, h};       // blue -> magenta
    palette[static_cast<std::size_t>(first + 4 + step)] = {h, l, falling(step)};  // -> red
    palette[static_cast<std::size_t>(first + 8 + step)] = {h, rising(step), l};   // -> yellow
    palette[static_cast<std::size_t>(first + 12 + step)] = {falling(step), h, l};  // -> green
    palette[static_cast<std::size_t>(first + 16 + step)] = {l, h, rising(step)};   // -> cyan
    palette[static_cast<std::size_t>(first + 20 + step)] = {l, falling(step), h};  // -> blue
  }
}

std::array<DacColor, 256> MakeDefaultPalette() {
  std::array<DacColor, 256> palette{};  // 248-255 stay black
  std::copy(kAttributeColors.begin(), kAttributeColors.end(), palette.begin());
  for (std::size_t i = 0; i < kGreyLevels.size(); ++i) {
    palette[16 + i] = {kGreyLevels[i], kGreyLevels[i], kGreyLevels[i]};
  }
  int first = 32;
  for (const HueBlockLevels& block : kHueBlockLevels) {
    for (std::uint8_t low : block.low) {
      FillHueBlock(palette, first, block.high, low);
      first += 24;
    }
  }
  return palette;
}

const std::array<DacColor, 256> kDefaultPalette = MakeDefaultPalette();

const ModeGeometry* FindMode(int mode) {
  for (const ModeGeometry& geometry : kModes) {
    if (geometry.mode == mode) return &geometry;
  }
  return nullptr;
}

// Everything a mode switch sets: a blank screen in the mode's geometry.
void EnterMode(Screen& screen, TextState& text, const ModeGeometry& geometry) {
  screen.mode = geometry.mode;
  screen.width = geometry.width;
  screen.height = geometry.height;
  screen.columns = geometry.columns;
  screen.rows = geometry.rows;
  screen.cell_width = 8;
  screen.cell_height = geometry.cell_height;
  screen.pixels.assign(static_cast<std::size_t>(screen.width * screen.height), 0);
  screen.palette = kDefaultPalette;
  text.foreground = geometry.default_foreground;
  text.background = 0;
  screen.cells.assign(static_cast<std::size_t>(screen.columns * screen.rows),
                      TextCell{' ', static_cast<std::uint8_t>(text.foreground), 0});
  screen.cursor_row = 1;
  screen.cursor_column = 1;
  if (text.soft_key_line_shown) DrawSoftKeyLine(screen);
}

}  // namespace

void PowerOnScreen(Screen& screen, TextState& text) {
  text = TextState{};
  screen.cursor_visible = false;
  EnterMode(screen, text, kModes[0]);
}

Screen& MutableScreen() {
  return Machine().screen;
}

const Screen& CurrentScreen() {
  return Machine().screen;
}

void ScreenChanged() {
  ++Machine().screen.generation;
}

int TextWindowRows() {
  return CurrentScreen().rows - 1;
}

bool SoftKeyLineShown() {
  return Machine().text.soft_key_line_shown;
}

void SetScreenMode(int mode) {
  const ModeGeometry* geometry = FindMode(mode);
  if (geometry == nullptr) throw RuntimeError();
  MachineState& machine = Machine();
  if (machine.screen.mode == mode) return;
  EnterMode(machine.screen, machine.text, *geometry);
  ScreenChanged();
}

}  // namespace duvo
