// The terminal host's work for one frame without a terminal: the text
// cells, the symbol renderer and the bytes of the difference, for a whole
// picture (every cell through chafa), for frames where one cell's pixels
// or only text changed, and for the built-in machine's picture while 32
// sprites move every frame. Prints the median and the slowest of many runs.
#include <algorithm>
#include <array>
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

// The built-in machine's 320x240 picture as our sprites cartridge makes it:
// a border round a 256x192 screen of grey noise on dark blue, and 32 sprites
// of 16x16 in the other colours, each moved by its own step every frame.
class SpritesPicture {
 public:
  SpritesPicture() {
    screen.mode = duvo::kMachinePictureMode;
    screen.width = duvo::kMachinePictureWidth;
    screen.height = duvo::kMachinePictureHeight;
    screen.columns = 0;
    screen.rows = 0;
    for (int i = 0; i < 16; ++i) {
      screen.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>((i * 37) % 64),
                                                     static_cast<std::uint8_t>((i * 23) % 64),
                                                     static_cast<std::uint8_t>((i * 11 + 20) % 64)};
    }
    std::uint32_t noise = 0xACE1;
    background_.assign(static_cast<std::size_t>(screen.width * screen.height), 4);
    for (int y = 24; y < 216; ++y) {
      for (int x = 32; x < 288; ++x) {
        noise = noise * 1103515245 + 12345;
        background_[static_cast<std::size_t>(y * screen.width + x)] = (noise >> 16) & 1 ? 14 : 4;
      }
    }
    for (int i = 0; i < 32; ++i) {
      sprites_[static_cast<std::size_t>(i)] = {6 * i, 8 * i, 1 + i % 3, 1 + i % 4,
                                               static_cast<std::uint8_t>(2 + i % 14)};
    }
    next();
  }

  // The next frame: every sprite one step on.
  void next() {
    screen.pixels = background_;
    for (Sprite& sprite : sprites_) {
      sprite.y = (sprite.y + sprite.dy) % 192;
      sprite.x = (sprite.x + sprite.dx) % 256;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          if (((x ^ y) & 3) == 0) continue;  // a pattern with holes
          const int at_y = 24 + (sprite.y + y) % 192, at_x = 32 + (sprite.x + x) % 256;
          screen.pixels[static_cast<std::size_t>(at_y * screen.width + at_x)] = sprite.colour;
        }
      }
    }
    ++screen.generation;
  }

  duvo::Screen screen;

 private:
  struct Sprite {
    int y, x, dy, dx;
    std::uint8_t colour;
  };
  std::vector<std::uint8_t> background_;
  std::array<Sprite, 32> sprites_{};
};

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

    SpritesPicture sprites;
    duvo::SymbolRenderer machine_renderer;
    duvo::FrameOutput machine_output("", "");
    std::size_t bytes = 0;
    Measure(
        direct ? "machine, sprites moving, direct colour"
               : "machine, sprites moving, 256-colour terminal",
        300, [&] { sprites.next(); },
        [&] {
          duvo::CellFrame frame;
          duvo::ComposeText(sprites.screen, depth, frame);
          machine_renderer.render(sprites.screen, depth, frame);
          bytes += machine_output.update(frame, false).size();
        });
    std::printf("  %.0f cells through chafa and %.1f kB to the terminal a frame\n",
                static_cast<double>(machine_renderer.renderedCells()) / 300, bytes / 300.0 / 1000);
  }
  return 0;
}
