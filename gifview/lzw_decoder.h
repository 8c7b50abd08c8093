// The LZW decoder: turns the image data of a GIF file into pixels of the
// 320x200 mode-13 frame buffer, as it reads the data sub-blocks.
#pragma once

#include <cstdint>

#include "gifview/gif_source.h"
#include "platform/graphics.h"

namespace duvo {

// The image descriptor's fields as the decoder needs them.
struct ImageLayout {
  std::int16_t left = 0, top = 0;
  std::int16_t right_end = 0, bottom_end = 0;  // left + width, top + height
  bool interlaced = false;
  int minimum_code_size = 0;  // 0..255 as read
};

// Decodes the code stream that starts at source's first sub-block length
// byte into the mode-13 frame buffer, a string at a time where it lies on the
// screen within one row; pixels off the screen (x 0..319, y 0..199) are
// dropped. Returns at the end code, at a code above the next free code, or
// once a row past the screen's bottom was reached (by an interlaced image
// taller than the screen, in its last pass); reads nothing after that code.
// Malformed data (a sub-block of length 0 inside the stream, a table index
// out of range, a position past 32767) raises RuntimeError, with what was
// decoded before it on the screen.
void DecodeImage(GifSource& source, const ImageLayout& layout, FrameBufferWriter& frame);

}  // namespace duvo
