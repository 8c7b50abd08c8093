#include "platform/hosts/terminal/symbol_renderer.h"

#include <algorithm>
#include <cstring>

namespace duvo {

SymbolRenderer::SymbolRenderer() {
  symbols_ = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                             CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER));
  chafa_symbol_map_remove_by_tags(symbols_, CHAFA_SYMBOL_TAG_WIDE);
}

SymbolRenderer::~SymbolRenderer() {
  for (ChafaCanvas* canvas : canvases_) {
    if (canvas) chafa_canvas_unref(canvas);
  }
  chafa_symbol_map_unref(symbols_);
}

void SymbolRenderer::render(const Screen& screen, ColourDepth depth, CellFrame& frame) {
  std::array<std::uint32_t, 256> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = RgbOfEntry(screen.palette[i]);
  resample(screen, rgb);

  // The 256-colour picture keeps its colours where the terminal has them;
  // the 16-colour modes keep to the attribute colours.
  ChafaCanvasMode mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  if (screen.mode == 13 && depth == ColourDepth::Indexed256) mode = CHAFA_CANVAS_MODE_INDEXED_240;
  if (screen.mode == 13 && depth == ColourDepth::Sixteen) mode = CHAFA_CANVAS_MODE_INDEXED_16;
  if (mode != rendered_mode_ || depth != rendered_depth_) rendered_rgba_.clear();
  rendered_mode_ = mode;
  rendered_depth_ = depth;

  // Only the cells whose pixels changed are rendered again, a strip of
  // them at a time: each cell's symbol depends on its own pixels alone.
  std::vector<int> changed;
  for (int cell = 0; cell < kTerminalColumns * kTerminalRows; ++cell) {
    if (rendered_rgba_.empty() || !sameBlock(cell)) changed.push_back(cell);
  }
  for (std::size_t first = 0; first < changed.size(); first += kTerminalColumns) {
    const std::size_t count = std::min<std::size_t>(kTerminalColumns, changed.size() - first);
    std::fill(strip_.begin(), strip_.end(), std::uint8_t{0xFF});
    for (std::size_t slot = 0; slot < count; ++slot) copyBlock(changed[first + slot], slot);
    ChafaCanvas* canvas = canvasFor(mode);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, strip_.data(), kStripWidth,
                                 kCellPixels, kStripWidth * 4);
    for (std::size_t slot = 0; slot < count; ++slot) {
      TerminalCell& cell = cells_[static_cast<std::size_t>(changed[first + slot])];
      const gint x = static_cast<gint>(slot);
      gint foreground = 0, background = 0;
      // Exact colours, or the pens of the terminal's palette; -1 where the
      // symbol leaves a colour unused.
      if (mode == CHAFA_CANVAS_MODE_TRUECOLOR) {
        chafa_canvas_get_colors_at(canvas, x, 0, &foreground, &background);
      } else {
        chafa_canvas_get_raw_colors_at(canvas, x, 0, &foreground, &background);
      }
      if (foreground < 0) foreground = std::max(background, 0);
      if (background < 0) background = foreground;
      cell.symbol = chafa_canvas_get_char_at(canvas, x, 0);
      if (mode == CHAFA_CANVAS_MODE_TRUECOLOR) {
        cell.foreground = ForTerminal(static_cast<std::uint32_t>(foreground), depth);
        cell.background = ForTerminal(static_cast<std::uint32_t>(background), depth);
      } else {
        cell.foreground = static_cast<TerminalColour>(std::clamp(foreground, 0, 255));
        cell.background = static_cast<TerminalColour>(std::clamp(background, 0, 255));
      }
    }
  }
  rendered_rgba_.swap(rgba_);
  frame.cells = cells_;
}

// Scales the picture to 8x8 pixels a cell. Where several pixels fall on
// one, a pixel off the background wins, so that thin lines survive.
void SymbolRenderer::resample(const Screen& screen, const std::array<std::uint32_t, 256>& rgb) {
  const int width = kTerminalColumns * kCellPixels, height = kTerminalRows * kCellPixels;
  rgba_.resize(static_cast<std::size_t>(width * height * 4));
  const bool has_pixels =
      screen.width > 0 && screen.height > 0 &&
      screen.pixels.size() >= static_cast<std::size_t>(screen.width * screen.height);
  std::uint8_t* out = rgba_.data();
  for (int y = 0; y < height; ++y) {
    const int y0 = y * screen.height / height;
    const int y1 = std::max(y0 + 1, (y + 1) * screen.height / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * screen.width / width;
      const int x1 = std::max(x0 + 1, (x + 1) * screen.width / width);
      std::uint8_t index = 0;
      for (int sy = y0; has_pixels && sy < y1 && index == 0; ++sy) {
        for (int sx = x0; sx < x1 && index == 0; ++sx) index = screen.pixel(sx, sy);
      }
      const std::uint32_t colour = rgb[index];
      *out++ = static_cast<std::uint8_t>(colour >> 16);
      *out++ = static_cast<std::uint8_t>(colour >> 8);
      *out++ = static_cast<std::uint8_t>(colour);
      *out++ = 0xFF;
    }
  }
}

std::size_t SymbolRenderer::blockOffset(int cell, int line) const {
  const int x = cell % kTerminalColumns * kCellPixels,
            y = cell / kTerminalColumns * kCellPixels + line;
  return static_cast<std::size_t>((y * kImageWidth + x) * 4);
}

bool SymbolRenderer::sameBlock(int cell) const {
  for (int line = 0; line < kCellPixels; ++line) {
    const std::size_t offset = blockOffset(cell, line);
    if (std::memcmp(rgba_.data() + offset, rendered_rgba_.data() + offset, kCellPixels * 4) != 0) {
      return false;
    }
  }
  return true;
}

void SymbolRenderer::copyBlock(int cell, std::size_t slot) {
  for (int line = 0; line < kCellPixels; ++line) {
    std::memcpy(
        strip_.data() + (static_cast<std::size_t>(line * kStripWidth) + slot * kCellPixels) * 4,
        rgba_.data() + blockOffset(cell, line), kCellPixels * 4);
  }
}

ChafaCanvas* SymbolRenderer::canvasFor(ChafaCanvasMode mode) {
  ChafaCanvas*& canvas = canvases_[static_cast<std::size_t>(mode)];
  if (!canvas) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, kTerminalColumns, 1);
    chafa_canvas_config_set_cell_geometry(config, kCellPixels, kCellPixels);
    chafa_canvas_config_set_canvas_mode(config, mode);
    chafa_canvas_config_set_symbol_map(config, symbols_);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_color_space(config, CHAFA_COLOR_SPACE_RGB);
    chafa_canvas_config_set_work_factor(config, 1.0f);
    canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
  }
  return canvas;
}

}  // namespace duvo
