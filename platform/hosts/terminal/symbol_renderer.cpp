#include "platform/hosts/terminal/symbol_renderer.h"

#include <algorithm>
#include <cstring>

namespace duvo {

SymbolRenderer::SymbolRenderer() {
  // A present renders a few cells at most: waking a pool of threads for them
  // costs more than the work.
  chafa_set_n_threads(1);
  symbols_ = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                             CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER));
  chafa_symbol_map_remove_by_tags(symbols_, CHAFA_SYMBOL_TAG_WIDE);
}

SymbolRenderer::~SymbolRenderer() {
  for (auto& modes : canvases_) {
    for (auto& widths : modes) {
      for (ChafaCanvas* canvas : widths) {
        if (canvas) chafa_canvas_unref(canvas);
      }
    }
  }
  chafa_symbol_map_unref(symbols_);
}

void SymbolRenderer::render(const Screen& screen, ColourDepth depth, CellFrame& frame) {
  std::array<std::uint32_t, 256> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = RgbOfEntry(screen.palette[i]);

  // The 256-colour picture and the built-in machine's keep their colours
  // where the terminal has them; the 16-colour modes keep to the attribute
  // colours.
  const bool own_colours = screen.mode == 13 || screen.mode == kMachinePictureMode;
  ChafaCanvasMode mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  if (own_colours && depth == ColourDepth::Indexed256) mode = CHAFA_CANVAS_MODE_INDEXED_240;
  if (own_colours && depth == ColourDepth::Sixteen) mode = CHAFA_CANVAS_MODE_INDEXED_16;
  const Search search = screen.mode == kMachinePictureMode ? Search::Likeliest : Search::Every;
  if (mode != rendered_mode_ || depth != rendered_depth_) rendered_.assign(rendered_.size(), false);
  rendered_mode_ = mode;
  rendered_depth_ = depth;

  // Each cell's symbol depends on its own pixels alone, so only the cells
  // whose pixels changed are rendered again, a strip of them at a time.
  const bool has_pixels =
      screen.width > 0 && screen.height > 0 &&
      screen.pixels.size() >= static_cast<std::size_t>(screen.width * screen.height);
  const bool same_source = has_pixels && rgb == last_rgb_ && screen.width == last_width_ &&
                           screen.height == last_height_ &&
                           last_pixels_.size() == screen.pixels.size();
  if (same_source) findChangedSpans(screen);
  std::vector<int> changed;
  std::array<std::uint8_t, kBlockBytes> block{};
  for (int cell = 0; cell < kCellCount; ++cell) {
    const std::size_t index = static_cast<std::size_t>(cell);
    if (frame.text[index]) {
      sampled_last_[index] = false;
      continue;
    }
    if (same_source && sampled_last_[index] && rendered_[index] && sourceUnchanged(screen, cell)) {
      continue;
    }
    sampled_last_[index] = true;
    sampleBlock(screen, rgb, cell, block.data());
    std::uint8_t* kept = blocks_.data() + index * kBlockBytes;
    if (!rendered_[index] || std::memcmp(kept, block.data(), kBlockBytes) != 0) {
      std::memcpy(kept, block.data(), kBlockBytes);
      changed.push_back(cell);
    }
  }
  for (std::size_t first = 0; first < changed.size(); first += kTerminalColumns) {
    const std::size_t count = std::min<std::size_t>(kTerminalColumns, changed.size() - first);
    renderStrip(changed.data() + first, count, mode, search, depth);
  }
  rendered_count_ += changed.size();
  if (has_pixels) {
    last_pixels_ = screen.pixels;
  } else {
    last_pixels_.clear();
  }
  last_rgb_ = rgb;
  last_width_ = screen.width;
  last_height_ = screen.height;
  for (std::size_t cell = 0; cell < cells_.size(); ++cell) {
    if (!frame.text[cell]) frame.cells[cell] = cells_[cell];
  }
}

// For each row of the screen's pixels, the columns from the first to the last
// that differ from the last render's; an empty span where none does.
void SymbolRenderer::findChangedSpans(const Screen& screen) {
  changed_spans_.assign(static_cast<std::size_t>(screen.height), {0, 0});
  const std::size_t width = static_cast<std::size_t>(screen.width);
  for (std::size_t y = 0; y < changed_spans_.size(); ++y) {
    const std::uint8_t* now = screen.pixels.data() + y * width;
    const std::uint8_t* before = last_pixels_.data() + y * width;
    if (std::memcmp(now, before, width) == 0) continue;
    int first = 0, last = screen.width;
    while (now[first] == before[first]) ++first;
    while (now[last - 1] == before[last - 1]) --last;
    changed_spans_[y] = {first, last};
  }
}

// Whether the screen's pixels under the cell are those of the last render.
bool SymbolRenderer::sourceUnchanged(const Screen& screen, int cell) const {
  constexpr int width = kTerminalColumns * kCellPixels, height = kTerminalRows * kCellPixels;
  const int left = cell % kTerminalColumns * kCellPixels,
            top = cell / kTerminalColumns * kCellPixels;
  // The same pixels as sampleBlock reads for the cell's last column and row.
  const int x0 = left * screen.width / width;
  const int x1 = std::max((left + kCellPixels - 1) * screen.width / width + 1,
                          (left + kCellPixels) * screen.width / width);
  const int y0 = top * screen.height / height;
  const int y1 = std::max((top + kCellPixels - 1) * screen.height / height + 1,
                          (top + kCellPixels) * screen.height / height);
  for (int y = y0; y < y1; ++y) {
    const auto [first, last] = changed_spans_[static_cast<std::size_t>(y)];
    if (first < last && first < x1 && last > x0) return false;
  }
  return true;
}

// The cell's pixels scaled to 8x8. Where several pixels fall on one, a pixel
// off the background wins, so that thin lines survive.
void SymbolRenderer::sampleBlock(const Screen& screen, const std::array<std::uint32_t, 256>& rgb,
                                 int cell, std::uint8_t* block) {
  constexpr int width = kTerminalColumns * kCellPixels, height = kTerminalRows * kCellPixels;
  const bool has_pixels =
      screen.width > 0 && screen.height > 0 &&
      screen.pixels.size() >= static_cast<std::size_t>(screen.width * screen.height);
  // The screen's columns and rows under each of the 640x200, worked out once
  // for each geometry.
  if (screen.width != span_width_ || screen.height != span_height_) {
    span_width_ = screen.width;
    span_height_ = screen.height;
    for (int x = 0; x < width; ++x) {
      const int x0 = x * screen.width / width;
      column_spans_[static_cast<std::size_t>(x)] = {
          x0, std::max(x0 + 1, (x + 1) * screen.width / width)};
    }
    for (int y = 0; y < height; ++y) {
      const int y0 = y * screen.height / height;
      row_spans_[static_cast<std::size_t>(y)] = {
          y0, std::max(y0 + 1, (y + 1) * screen.height / height)};
    }
  }
  const int left = cell % kTerminalColumns * kCellPixels,
            top = cell / kTerminalColumns * kCellPixels;
  for (int y = top; y < top + kCellPixels; ++y) {
    const auto [y0, y1] = row_spans_[static_cast<std::size_t>(y)];
    for (int x = left; x < left + kCellPixels; ++x) {
      const auto [x0, x1] = column_spans_[static_cast<std::size_t>(x)];
      std::uint8_t index = 0;
      for (int sy = y0; has_pixels && sy < y1 && index == 0; ++sy) {
        const std::uint8_t* row =
            screen.pixels.data() + static_cast<std::size_t>(sy * screen.width);
        for (int sx = x0; sx < x1 && index == 0; ++sx) index = row[sx];
      }
      const std::uint32_t colour = rgb[index];
      *block++ = static_cast<std::uint8_t>(colour >> 16);
      *block++ = static_cast<std::uint8_t>(colour >> 8);
      *block++ = static_cast<std::uint8_t>(colour);
      *block++ = 0xFF;
    }
  }
}

void SymbolRenderer::renderStrip(const int* cells, std::size_t count, ChafaCanvasMode mode,
                                 Search search, ColourDepth depth) {
  std::size_t width_index = 0;
  while (static_cast<std::size_t>(kStripWidths[width_index]) < count) ++width_index;
  const int strip_cells = kStripWidths[width_index];
  const std::size_t row_bytes = static_cast<std::size_t>(strip_cells * kCellPixels * 4);
  strip_.assign(row_bytes * kCellPixels, std::uint8_t{0xFF});
  for (std::size_t slot = 0; slot < count; ++slot) {
    const std::uint8_t* block =
        blocks_.data() + static_cast<std::size_t>(cells[slot]) * kBlockBytes;
    for (int line = 0; line < kCellPixels; ++line) {
      std::memcpy(
          strip_.data() + static_cast<std::size_t>(line) * row_bytes + slot * kCellPixels * 4,
          block + static_cast<std::size_t>(line * kCellPixels * 4), kCellPixels * 4);
    }
  }
  ChafaCanvas* canvas = canvasFor(mode, search, width_index);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, strip_.data(),
                               strip_cells * kCellPixels, kCellPixels,
                               static_cast<gint>(row_bytes));
  for (std::size_t slot = 0; slot < count; ++slot) {
    const std::size_t index = static_cast<std::size_t>(cells[slot]);
    TerminalCell& cell = cells_[index];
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
    rendered_[index] = true;
  }
}

ChafaCanvas* SymbolRenderer::canvasFor(ChafaCanvasMode mode, Search search,
                                       std::size_t width_index) {
  ChafaCanvas*& canvas =
      canvases_[static_cast<std::size_t>(search)][static_cast<std::size_t>(mode)][width_index];
  if (!canvas) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, kStripWidths[width_index], 1);
    chafa_canvas_config_set_cell_geometry(config, kCellPixels, kCellPixels);
    chafa_canvas_config_set_canvas_mode(config, mode);
    chafa_canvas_config_set_symbol_map(config, symbols_);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_color_space(config, CHAFA_COLOR_SPACE_RGB);
    // chafa's own default for the likeliest.
    chafa_canvas_config_set_work_factor(config, search == Search::Every ? 1.0f : 0.5f);
    canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
  }
  return canvas;
}

}  // namespace duvo
