// GIF files for the viewer's tests, benchmark and fuzz seeds, written and
// read back by giflib, the reference that the viewer is held to.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace duvo::testing {

enum class Pattern {
  Gradient,  // long runs: long strings, deep pixel stacks
  Noise,     // random colours: the table fills and the encoder sends clear codes
};

struct TestPicture {
  int width = 0, height = 0;
  int left = 0, top = 0;
  int screen_width = 320, screen_height = 200;  // the screen descriptor's fields
  int colour_bits = 8;  // a global map of 2^bits colours; minimum code size max(bits, 2)
  bool interlaced = false;
  int background = 0;
  std::vector<std::uint8_t> pixels;  // width x height, top row first
};

TestPicture MakePicture(int width, int height, int colour_bits, Pattern pattern,
                        std::uint32_t seed = 1);

// The colours of entry i in every test picture's global map.
std::array<std::uint8_t, 3> TestColour(int index);

// A GIF87a file of the picture made with giflib's encoder.
std::vector<std::uint8_t> EncodeGif87a(const TestPicture& picture);

// giflib's own reading of a file: the first image, rows in display order.
struct GiflibImage {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int background = 0;
  std::vector<std::array<std::uint8_t, 3>> colours;  // the global map
  std::vector<std::uint8_t> pixels;
};
GiflibImage DecodeWithGiflib(std::span<const std::uint8_t> file);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace duvo::testing
