// A PNG file read back as RGB, for tests of what the hosts write.
#pragma once

#include <png.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace duvo::testing {

// Has libpng decode a whole file into 8-bit RGB triples, which at() then indexes by column and row
// from 0.
struct PngPicture {
  int width = 0, height = 0;
  std::vector<png_byte> rgb;
  std::array<int, 3> at(int x, int y) const {
    // Needs x and y inside the picture; with width 4, at(1, 2) starts at byte (2 * 4 + 1) * 3 =
    // 27.
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline PngPicture ReadPngPicture(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error("cannot read " + path.string());
  }
  // Replaces the file's own format, and must precede PNG_IMAGE_SIZE, which depends on it.
  image.format = PNG_FORMAT_RGB;
  PngPicture result{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  // Row stride 0 means rows without padding, as at() assumes.
  png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr);
  return result;
}

}  // namespace duvo::testing
