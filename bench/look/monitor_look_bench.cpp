// What drawing a frame costs in each look, at 1920x1080 (the picture
// 1440x1080 in its middle), for the size of every screen mode: a whole new
// picture each frame, and a frame in which only a few rows changed (a key
// typed, a ball moved). Prints the median and the slowest of many frames.
// Run it on one core: taskset -c 2 monitor_look_bench [width height].
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/hosts/shared/monitor_look.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Size {
  const char* name;
  int width, height;
};

constexpr Size kPictures[] = {
    {"text, 640x400", 640, 400},    {"mode 8, 640x200", 640, 200},  {"mode 9, 640x350", 640, 350},
    {"mode 12, 640x480", 640, 480}, {"mode 13, 320x200", 320, 200}, {"320x240", 320, 240},
};

// Bands and diagonals in 16 colours, moved by shift.
void Paint(std::vector<std::uint32_t>& pixels, int width, int height, int shift, int rows) {
  static constexpr std::uint32_t kColours[4] = {0xFF0000AA, 0xFFAA5500, 0xFFFFFFFF, 0xFF000000};
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<std::size_t>(y * width + x)] =
          kColours[((x + shift) / 7 + y / 9 + ((x + y + shift) % 29 < 3 ? 2 : 0)) % 4];
    }
  }
  (void)height;
}

struct Figures {
  double median, slowest;
};

Figures Time(duvo::MonitorLook& monitor, duvo::Look look, std::vector<std::uint32_t>& picture,
             const Size& size, const duvo::PixelSurface& surface, int changed_rows) {
  std::vector<double> milliseconds;
  for (int frame = 0; frame < 300; ++frame) {
    Paint(picture, size.width, size.height, frame, changed_rows);
    const auto start = Clock::now();
    monitor.drawWhole(look, {picture.data(), size.width, size.height}, surface);
    milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  return {milliseconds[milliseconds.size() / 2], milliseconds.back()};
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
  const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
  const duvo::PixelSurface surface{window.data(), width, height, width};
  std::printf("drawing a frame at %dx%d, milliseconds (median / slowest of 300)\n", width, height);
  std::printf("%-20s %20s %20s %20s\n", "picture", "sharp", "vga, all rows new", "vga, 8 rows new");
  for (const Size& size : kPictures) {
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(size.width) * size.height);
    Paint(picture, size.width, size.height, 0, size.height);
    duvo::MonitorLook sharp, whole, few;
    const Figures a = Time(sharp, duvo::Look::Sharp, picture, size, surface, size.height);
    const Figures b = Time(whole, duvo::Look::Vga, picture, size, surface, size.height);
    Paint(picture, size.width, size.height, 0, size.height);
    const Figures c = Time(few, duvo::Look::Vga, picture, size, surface, 8);
    std::printf("%-20s %9.3f / %8.3f %9.3f / %8.3f %9.3f / %8.3f\n", size.name, a.median, a.slowest,
                b.median, b.slowest, c.median, c.slowest);
  }
  std::printf("goal: vga under 1.5 ms a frame at 1920x1080 on one core\n");
  return 0;
}
