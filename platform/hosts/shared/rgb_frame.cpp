#include "platform/hosts/shared/rgb_frame.h"

#include <algorithm>
#include <array>

namespace duvo {

void FillRgbFrame(const Screen& screen, std::vector<std::uint32_t>& frame) {
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = RgbOf(screen.palette[i]);
  frame.resize(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height));
  const std::size_t count = std::min(frame.size(), screen.pixels.size());
  const std::uint8_t* from = screen.pixels.data();
  std::uint32_t* to = frame.data();
  for (std::size_t i = 0; i < count; ++i) to[i] = colours[from[i]];
}

}  // namespace duvo
