// The screen's pixels as block and line symbols, one a terminal cell, picked
// by chafa. Only this file and its source speak to chafa.
#pragma once

#include <chafa.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/hosts/terminal/cell_frame.h"

namespace duvo {

class SymbolRenderer {
 public:
  SymbolRenderer();
  ~SymbolRenderer();
  SymbolRenderer(const SymbolRenderer&) = delete;
  SymbolRenderer& operator=(const SymbolRenderer&) = delete;

  // Fills every cell of the frame with the symbol for its pixels.
  void render(const Screen& screen, ColourDepth depth, CellFrame& frame);

 private:
  static constexpr int kCellPixels = 8;  // each way, handed to chafa for one cell
  static constexpr int kImageWidth = kTerminalColumns * kCellPixels;
  static constexpr int kStripWidth = kTerminalColumns * kCellPixels;

  void resample(const Screen& screen, const std::array<std::uint32_t, 256>& rgb);
  std::size_t blockOffset(int cell, int line) const;
  bool sameBlock(int cell) const;
  void copyBlock(int cell, std::size_t slot);
  ChafaCanvas* canvasFor(ChafaCanvasMode mode);

  ChafaSymbolMap* symbols_ = nullptr;
  std::array<ChafaCanvas*, CHAFA_CANVAS_MODE_MAX> canvases_{};
  std::vector<std::uint8_t> rgba_;
  std::vector<std::uint8_t> strip_ = std::vector<std::uint8_t>(kStripWidth * kCellPixels * 4);
  // What was rendered last, and how.
  std::vector<std::uint8_t> rendered_rgba_;
  ChafaCanvasMode rendered_mode_ = CHAFA_CANVAS_MODE_MAX;
  ColourDepth rendered_depth_ = ColourDepth::Sixteen;
  std::vector<TerminalCell> cells_ = std::vector<TerminalCell>(kTerminalColumns * kTerminalRows);
};

}  // namespace duvo
