// Where the decoded pixels go: the 320x200 mode-13 frame, row by row or pass
// by pass as the image asks, those off the screen dropped but counted. The
// LZW decoder's own part: inline, so that its state stays in registers
// within the decoding loop.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "gifview/lzw_decoder.h"
#include "gifview/short_arithmetic.h"
#include "platform/errors.h"
#include "platform/graphics.h"

namespace duvo {

class PixelCursor {
 public:
  PixelCursor(const ImageLayout& layout, FrameBufferWriter& frame)
      : layout_(layout), frame_(frame), x_(layout.left), y_(layout.top) {
    takeRow();
  }

  // Whether the last row advance went past the screen's bottom in a way
  // that ends the decoding.
  bool done() const { return done_; }

  // Stores one pixel where it lies on the screen, drops it elsewhere, and
  // moves on by one, to the next row at the image's right end.
  void storePixel(int value) {
    if (x_ >= 0 && x_ < kScreenWidth && row_ != nullptr)
      row_[x_] = static_cast<std::uint8_t>(value);
    x_ = AddShort(x_, 1);
    if (x_ == layout_.right_end) advanceRow();
  }

  // Stores first, then the pixels of rest from its last to its first, as
  // storePixel would one by one; with one bounds test and one row advance
  // where they lie within the row.
  void storeString(int first, std::span<const std::uint16_t> rest) {
    const int count = static_cast<int>(rest.size());
    const int length = count + 1;
    if (x_ < layout_.right_end && layout_.right_end - x_ >= length) [[likely]] {
      // Within one row: no row advance until after the last pixel.
      if (row_ != nullptr) {
        int from = std::max(0, -x_), to = std::min(length, kScreenWidth - x_);
        int i = from;
        if (i == 0 && to > 0) {
          row_[x_] = static_cast<std::uint8_t>(first);
          ++i;
        }
        for (; i < to; ++i) row_[x_ + i] = static_cast<std::uint8_t>(rest[count - i]);
      }
      skip(length);
      return;
    }
    storePixel(first);
    for (int i = count; i > 0; --i) storePixel(rest[i - 1]);
  }

  // Where the next length pixels go when all of them land on the screen
  // within the current row; else nothing.
  std::uint8_t* visibleRun(int length) {
    if (row_ != nullptr && x_ >= 0 && length <= layout_.right_end - x_ &&
        length <= kScreenWidth - x_) {
      return row_ + x_;
    }
    return nullptr;
  }

  // Whether the next length pixels all lie in the current row and none of
  // them on the screen.
  bool hiddenRun(int length) const {
    return length <= layout_.right_end - x_ &&
           (y_ < 0 || y_ >= kScreenHeight || x_ >= kScreenWidth || x_ + length <= 0);
  }

  // Moves past length pixels of the current row that were written or lie
  // off the screen, to the next row at the image's right end.
  void skip(int length) {
    x_ = static_cast<std::int16_t>(x_ + length);
    if (x_ == layout_.right_end) advanceRow();
  }

 private:
  static constexpr int kScreenWidth = 320;
  static constexpr int kScreenHeight = 200;

  // Interlaced passes: first row (from the image's top) and row step.
  struct InterlacePass {
    int first_row;
    int row_step;
  };
  static constexpr std::array<InterlacePass, 4> kInterlacePasses = {
      {{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

  // Moves to the image's next row, in interlaced order where the image asks
  // for it, and sets the done flag.
  void advanceRow() {
    if (!layout_.interlaced) {
      y_ = AddShort(y_, 1);
    } else {
      y_ = AddShort(y_, row_step_);
      // A pass that holds no rows (images of at most 4 rows) is skipped, as
      // giflib skips it, rather than drawing rows below the image. After
      // the last pass the rows go on in steps of 2.
      while (y_ >= layout_.bottom_end && pass_ < 4) {
        ++pass_;
        if (pass_ < 4) {
          const InterlacePass& pass = kInterlacePasses[static_cast<std::size_t>(pass_)];
          y_ = AddShort(layout_.top, pass.first_row);
          row_step_ = pass.row_step;
        }
      }
    }
    x_ = layout_.left;
    // A row past the screen's bottom ends the decoding, in whatever pass it
    // is reached. An interlaced image taller than the screen, though, runs
    // past the bottom in every pass: only its last pass ends it there, so
    // that the rows of the later passes still reach the screen.
    done_ = y_ >= kScreenHeight && (pass_ >= 3 || !taller_than_screen_);
    takeRow();
  }

  // The frame's row y while it is on the screen, and none while it is off.
  void takeRow() {
    row_ = y_ >= 0 && y_ < kScreenHeight ? frame_.run(0, y_, kScreenWidth).data() : nullptr;
  }

  const ImageLayout layout_;  // a copy, which the pixel stores cannot alias
  const bool taller_than_screen_ =
      layout_.interlaced && layout_.bottom_end - layout_.top > kScreenHeight;
  FrameBufferWriter& frame_;
  std::int16_t x_, y_;
  int pass_ = 0;
  int row_step_ = kInterlacePasses[0].row_step;
  bool done_ = false;
  std::uint8_t* row_ = nullptr;
};

}  // namespace duvo
