// The video chip's cost per frame in each screen mode, with 32 sprites (16x16
// and magnified: the most pixels a sprite can have) crowding every line, as
// the share of one core it takes at the chip's 50.16 frames a second. The
// last case adds the port traffic of a busy game: 2000 VRAM writes a frame,
// each one catching the chip up to its moment.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "msx/video/video_chip.h"

namespace {

using duvo::msx::VideoChip;

constexpr double kFramesPerSecond = 3579545.0 / VideoChip::kCyclesPerFrame;

struct Mode {
  const char* name;
  std::uint8_t register0, register1;
};

void Prepare(VideoChip& chip, const Mode& mode, std::uint8_t sprite_size) {
  std::uint32_t noise = 12345;
  for (std::uint8_t& byte : chip.vram()) {
    noise = noise * 1103515245 + 12345;
    byte = static_cast<std::uint8_t>(noise >> 16);
  }
  // Graphic II's full tables: names 1800h, colours 2000h, patterns 0000h;
  // sprite attributes 1B00h, sprite patterns 3800h.
  const std::uint8_t registers[8] = {
      mode.register0, static_cast<std::uint8_t>(mode.register1 | sprite_size),
      0x06,           0xFF,
      0x03,           0x36,
      0x07,           0x04};
  for (int number = 0; number < 8; ++number) chip.setRegister(number, registers[number]);
  for (int sprite = 0; sprite < 32; ++sprite) {
    chip.vram()[0x1B00 + sprite * 4] = static_cast<std::uint8_t>(sprite * 6);
    chip.vram()[0x1B00 + sprite * 4 + 1] = static_cast<std::uint8_t>(sprite * 7);
    chip.vram()[0x1B00 + sprite * 4 + 3] = static_cast<std::uint8_t>(1 + sprite % 15);
  }
}

// Each iteration is one frame: the time column is the cost of a frame.
void Report(benchmark::State& state, std::chrono::steady_clock::time_point start) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double per_frame = seconds / static_cast<double>(state.iterations());
  state.counters["us_per_frame"] = per_frame * 1e6;
  state.counters["core_percent"] = per_frame * kFramesPerSecond * 100;
}

void Frames(benchmark::State& state, Mode mode, std::uint8_t sprite_size) {
  VideoChip chip;
  Prepare(chip, mode, sprite_size);
  std::uint64_t cycle = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    cycle += VideoChip::kCyclesPerFrame;
    chip.runUntil(cycle);
  }
  benchmark::DoNotOptimize(chip.picture().data());
  Report(state, start);
}

void FramesWithPortTraffic(benchmark::State& state) {
  VideoChip chip;
  Prepare(chip, {"Graphic II", 0x02, 0x40}, 3);
  constexpr int kWrites = 2000;
  constexpr std::uint64_t kStep = VideoChip::kCyclesPerFrame / kWrites;
  std::uint64_t cycle = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    chip.writeControl(cycle, 0x00);
    chip.writeControl(cycle, 0x40 | 0x20);  // patterns of the colour table's half
    for (int write = 0; write < kWrites; ++write) {
      cycle += kStep;
      chip.writeData(cycle, static_cast<std::uint8_t>(write));
    }
    chip.readStatus(cycle);
    cycle += VideoChip::kCyclesPerFrame - kWrites * kStep;
    chip.runUntil(cycle);
  }
  benchmark::DoNotOptimize(chip.picture().data());
  Report(state, start);
}

const Mode kGraphicOne{"Graphic I", 0x00, 0x40};
const Mode kGraphicTwo{"Graphic II", 0x02, 0x40};
const Mode kMulticolor{"Multicolor", 0x00, 0x48};
const Mode kText{"Text", 0x00, 0x50};

BENCHMARK_CAPTURE(Frames, GraphicOne_Sprites16Magnified, kGraphicOne, 3);
BENCHMARK_CAPTURE(Frames, GraphicOne_Sprites8, kGraphicOne, 0);
BENCHMARK_CAPTURE(Frames, GraphicTwo_Sprites16Magnified, kGraphicTwo, 3);
BENCHMARK_CAPTURE(Frames, Multicolor_Sprites16Magnified, kMulticolor, 3);
BENCHMARK_CAPTURE(Frames, Text, kText, 3);
BENCHMARK(FramesWithPortTraffic);

}  // namespace

BENCHMARK_MAIN();
