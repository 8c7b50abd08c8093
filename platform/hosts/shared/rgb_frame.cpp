#include "platform/hosts/shared/rgb_frame.h"

#include <array>

namespace duvo {

void FillRgbFrame(const Screen& screen, std::vector<std::uint32_t>& frame) {
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = RgbOf(screen.palette[i]);
  frame.resize(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height));
  for (std::size_t i = 0; i < frame.size() && i < screen.pixels.size(); ++i) {
    frame[i] = colours[screen.pixels[i]];
  }
}

}  // namespace duvo
