#include "tests/gifview/gif_test_files.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace duvo::testing {
namespace {

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int AppendBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* file = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  file->insert(file->end(), bytes, bytes + count);
  return count;
}

int ReadBytes(GifFileType* gif, GifByteType* bytes, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  std::size_t taken =
      std::min(static_cast<std::size_t>(count), reader->bytes.size() - reader->position);
  std::memcpy(bytes, reader->bytes.data() + reader->position, taken);
  reader->position += taken;
  return static_cast<int>(taken);
}

}  // namespace

std::array<std::uint8_t, 3> TestColour(int index) {
  return {static_cast<std::uint8_t>(index * 37 + 11), static_cast<std::uint8_t>(index * 91 + 50),
          static_cast<std::uint8_t>(index * 53 + 200)};
}

TestPicture MakePicture(int width, int height, int colour_bits, Pattern pattern,
                        std::uint32_t seed) {
  TestPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colour_bits = colour_bits;
  picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  int colours = 1 << colour_bits;
  std::uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int value = 0;
      if (pattern == Pattern::Noise) {
        state = state * 1664525u + 1013904223u;
        value = static_cast<int>(state >> 24);
      } else {
        value = (x / 7 + y / 3) ^ (y / 16);
      }
      picture.pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>(value % colours);
    }
  }
  return picture;
}

std::vector<std::uint8_t> EncodeGif87a(const TestPicture& picture) {
  std::vector<std::uint8_t> file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, AppendBytes, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  int count = 1 << picture.colour_bits;
  std::vector<GifColorType> colours(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto [red, green, blue] = TestColour(i);
    colours[static_cast<std::size_t>(i)] = {red, green, blue};
  }
  ColorMapObject* map = GifMakeMapObject(count, colours.data());
  EGifSetGifVersion(gif, false);
  bool written = EGifPutScreenDesc(gif, picture.screen_width, picture.screen_height,
                                   picture.colour_bits, picture.background, map) == GIF_OK &&
                 EGifPutImageDesc(gif, picture.left, picture.top, picture.width, picture.height,
                                  picture.interlaced, nullptr) == GIF_OK;
  // giflib writes the rows in the order given; interlaced files take them
  // pass by pass.
  std::vector<int> rows;
  if (picture.interlaced) {
    constexpr int kFirst[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kFirst[pass]; y < picture.height; y += kStep[pass]) rows.push_back(y);
    }
  } else {
    for (int y = 0; y < picture.height; ++y) rows.push_back(y);
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width));
  for (int y : rows) {
    if (!written) break;
    std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width,
                picture.width, row.begin());
    written = EGifPutLine(gif, row.data(), picture.width) == GIF_OK;
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK || !written) {
    throw std::runtime_error("giflib could not encode the picture");
  }
  return file;
}

GiflibImage DecodeWithGiflib(std::span<const std::uint8_t> file) {
  MemoryReader reader{file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
  if (gif == nullptr) throw std::runtime_error("DGifOpen failed");
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    DGifCloseFile(gif, &error);
    throw std::runtime_error("DGifSlurp failed");
  }
  GiflibImage image;
  const SavedImage& saved = gif->SavedImages[0];
  image.left = saved.ImageDesc.Left;
  image.top = saved.ImageDesc.Top;
  image.width = saved.ImageDesc.Width;
  image.height = saved.ImageDesc.Height;
  image.interlaced = saved.ImageDesc.Interlace;
  image.background = gif->SBackGroundColor;
  if (gif->SColorMap != nullptr) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType& c = gif->SColorMap->Colors[i];
      image.colours.push_back({c.Red, c.Green, c.Blue});
    }
  }
  image.pixels.assign(saved.RasterBits, saved.RasterBits + image.width * image.height);
  DGifCloseFile(gif, &error);
  return image;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace duvo::testing
