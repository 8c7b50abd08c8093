#include "platform/hosts/png_writer.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/hosts/rgb_frame.h"

namespace duvo {

void WritePng(const std::filesystem::path& path, const Screen& screen) {
  std::vector<std::uint32_t> frame;
  FillRgbFrame(screen, frame);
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
  image.width = static_cast<png_uint_32>(screen.width);
  image.height = static_cast<png_uint_32>(screen.height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    const std::string reason = image.message;
    png_image_free(&image);
    throw std::runtime_error("cannot write " + path.string() + ": " + reason);
  }
}

}  // namespace duvo
