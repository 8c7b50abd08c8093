// The screen's pixels as block and line symbols, one a terminal cell, picked
// by chafa. Only this file and its source speak to chafa.
#pragma once

#include <chafa.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/hosts/terminal/cell_frame.h"

namespace duvo {

class SymbolRenderer {
 public:
  SymbolRenderer();
  ~SymbolRenderer();
  SymbolRenderer(const SymbolRenderer&) = delete;
  SymbolRenderer& operator=(const SymbolRenderer&) = delete;

  // Fills the frame's cells that show no text with the symbol for their
  // pixels; only cells whose pixels changed since they were last rendered
  // go through chafa.
  void render(const Screen& screen, ColourDepth depth, CellFrame& frame);

  // How many cells went through chafa, over all renders.
  std::size_t renderedCells() const { return rendered_count_; }

 private:
  static constexpr int kCellPixels = 8;  // each way, handed to chafa for one cell
  static constexpr std::size_t kBlockBytes = kCellPixels * kCellPixels * 4;
  static constexpr int kCellCount = kTerminalColumns * kTerminalRows;
  // Canvases a strip of 1, 2, 4 ... cells wide, up to one row.
  static constexpr std::array<int, 8> kStripWidths = {1, 2, 4, 8, 16, 32, 64, kTerminalColumns};

  void findChangedSpans(const Screen& screen);
  bool sourceUnchanged(const Screen& screen, int cell) const;
  void sampleBlock(const Screen& screen, const std::array<std::uint32_t, 256>& rgb, int cell,
                   std::uint8_t* block);
  // How hard chafa looks for each cell's symbol: through every symbol for
  // the PC's screens, which change now and then; through the likeliest for
  // the built-in machine's picture, whose sprites may change most cells 50
  // times a second (in a fifth of the time; where several symbols fit
  // nearly as well, it may settle on another).
  enum class Search { Every, Likeliest, Count };

  void renderStrip(const int* cells, std::size_t count, ChafaCanvasMode mode, Search search,
                   ColourDepth depth);
  ChafaCanvas* canvasFor(ChafaCanvasMode mode, Search search, std::size_t width_index);

  ChafaSymbolMap* symbols_ = nullptr;
  std::array<std::array<std::array<ChafaCanvas*, kStripWidths.size()>, CHAFA_CANVAS_MODE_MAX>,
             static_cast<std::size_t>(Search::Count)>
      canvases_{};
  std::vector<std::uint8_t> strip_;
  // Each cell's pixels as last rendered, 8x8 RGBA one cell after another,
  // and the symbol they gave.
  std::vector<std::uint8_t> blocks_ = std::vector<std::uint8_t>(kCellCount * kBlockBytes);
  std::vector<bool> rendered_ = std::vector<bool>(kCellCount);
  // The screen's pixels and palette at the last render, and the cells whose
  // block was sampled from them: those need no sampling while their pixels
  // stay the same.
  std::vector<std::uint8_t> last_pixels_;
  std::array<std::uint32_t, 256> last_rgb_{};
  int last_width_ = 0, last_height_ = 0;
  std::vector<bool> sampled_last_ = std::vector<bool>(kCellCount);
  std::array<std::pair<int, int>, kTerminalColumns * kCellPixels> column_spans_{};
  std::array<std::pair<int, int>, kTerminalRows * kCellPixels> row_spans_{};
  int span_width_ = -1, span_height_ = -1;
  std::vector<std::pair<int, int>> changed_spans_;  // per pixel row, from findChangedSpans
  std::vector<TerminalCell> cells_ = std::vector<TerminalCell>(kCellCount);
  ChafaCanvasMode rendered_mode_ = CHAFA_CANVAS_MODE_MAX;
  ColourDepth rendered_depth_ = ColourDepth::Sixteen;
  std::size_t rendered_count_ = 0;
};

}  // namespace duvo
