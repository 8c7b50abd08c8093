// The terminal host's work for one frame without a terminal: the text
// cells, the symbol renderer and the bytes of the difference, for a whole
// picture (every cell through chafa) and for frames where one cell's pixels
// or only text changed. Prints the median and the slowest of many runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/hosts/terminal/cell_frame.h"
#include "platform/hosts/terminal/frame_output.h"
#include "platform/hosts/terminal/symbol_renderer.h"
#include "platform/internal/attribute_colors.h"

namespace {

using Clock = std::chrono::steady_clock;

// Mode 9, 640x350 in the 16 colours: bands, diagonals and a text row.
duvo::Screen Picture() {
  duvo::Screen screen;
  screen.mode = 9;
  screen.width = 640;
  screen.height = 350;
  screen.columns = 80;
  screen.rows = 25;
  screen.cell_height = 14;
  screen.pixels.resize(640 * 350);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int colour = ((x / 24) + (y / 20) + ((x + y) % 37 < 3 ? 7 : 0)) % 16;
      screen.pixels[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>(colour);
    }
  }
  screen.cells.assign(80 * 25, duvo::TextCell{});
  for (int column = 0; column < 40; ++column) {
    screen.cells[static_cast<std::size_t>(2 * 80 + column)] = {'A', 15, 1};
  }
  std::copy(duvo::kAttributeColors.begin(), duvo::kAttributeColors.end(), screen.palette.begin());
  return screen;
}

void Measure(const char* what, int runs, const std::function<void()>& prepare,
             const std::function<void()>& frame) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    prepare();
    const auto start = Clock::now();
    frame();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("%-40s %6d %12.3f %12.3f\n", what, runs, times[times.size() / 2], times.back());
}

}  // namespace

int main() {
  duvo::Screen screen = Picture();
  std::printf("%-40s %6s %12s %12s\n", "frame", "runs", "median ms", "max ms");
  for (duvo::ColourDepth depth : {duvo::ColourDepth::Direct, duvo::ColourDepth::Indexed256}) {
    const bool direct = depth == duvo::ColourDepth::Direct;
    std::unique_ptr<duvo::SymbolRenderer> renderer;
    duvo::FrameOutput output("", "");
    auto present = [&] {
      duvo::CellFrame frame;
      duvo::ComposeText(screen, depth, frame);
      renderer->render(screen, depth, frame);
      volatile std::size_t bytes = output.update(frame, false).size();
      (void)bytes;
    };
    Measure(
        direct ? "whole picture, direct colour" : "whole picture, 256-colour terminal", 20,
        [&] {
          renderer = std::make_unique<duvo::SymbolRenderer>();
          output = duvo::FrameOutput("", "");
        },
        present);
    int step = 0;
    Measure(
        direct ? "one cell's pixels, direct colour" : "one cell's pixels, 256-colour terminal", 500,
        [&] {
          screen.pixels[static_cast<std::size_t>(200 * 640 + 300)] =
              static_cast<std::uint8_t>(++step % 16);
        },
        present);
    Measure(
        direct ? "text only, direct colour" : "text only, 256-colour terminal", 500,
        [&] {
          ++step;
          screen.cells[static_cast<std::size_t>(2 * 80 + step % 40)].character =
              static_cast<std::uint8_t>('A' + step % 26);
        },
        present);
  }
  return 0;
}
