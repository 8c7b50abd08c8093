#include "platform/hosts/shared/png_writer.h"

#include <png.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/hosts/shared/capture_file.h"
#include "platform/hosts/shared/rgb_frame.h"

namespace duvo {

std::string EncodePng(const Screen& screen) {
  std::vector<std::uint32_t> frame;
  FillRgbFrame(screen, frame);
  return EncodePng(frame, screen.width, screen.height);
}

std::string EncodePng(const std::vector<std::uint32_t>& frame, int width, int height) {
  std::vector<png_byte> rgb;
  rgb.reserve(frame.size() * 3);
  for (const std::uint32_t colour : frame) {
    rgb.push_back(static_cast<png_byte>(colour >> 16));
    rgb.push_back(static_cast<png_byte>(colour >> 8));
    rgb.push_back(static_cast<png_byte>(colour));
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  std::string encoded;
  bool made = png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
  if (made) {
    encoded.resize(size);
    made = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr);
  }
  if (!made) {
    const std::string reason = image.message;
    png_image_free(&image);
    throw std::runtime_error(reason);
  }
  encoded.resize(size);
  return encoded;
}

namespace {

// Encoded whole in memory first, so that nothing is written of a picture
// that cannot be made.
void WriteEncoded(const std::filesystem::path& path, const std::function<std::string()>& encode) {
  std::string encoded;
  try {
    encoded = encode();
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error("cannot write " + path.string() + ": " + failure.what());
  }
  WriteCaptureFile(path, encoded);
}

}  // namespace

void WritePng(const std::filesystem::path& path, const Screen& screen) {
  WriteEncoded(path, [&] { return EncodePng(screen); });
}

void WritePng(const std::filesystem::path& path, const std::vector<std::uint32_t>& pixels,
              int width, int height) {
  WriteEncoded(path, [&] { return EncodePng(pixels, width, height); });
}

}  // namespace duvo
