// One emulated minute of the sound chips at work: three tones and noise on
// the generator, its envelope, the SCC's five channels, all changing every
// frame as a music driver changes them, mixed to 44.1 kHz. Prints the share
// of one core it takes at full speed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "msx/sound/scc.h"
#include "msx/sound/sound_mixer.h"

namespace {

using duvo::msx::kCpuClockHz;

constexpr std::uint64_t kFrameCycles = 313 * 228;
constexpr int kFrames = 50 * 60;

void writePsg(duvo::msx::SoundMixer& mixer, std::uint64_t cycle, int reg, int value) {
  mixer.psg().writeAddress(cycle, static_cast<std::uint8_t>(reg));
  mixer.psg().writeData(cycle, static_cast<std::uint8_t>(value));
}

}  // namespace

int main() {
  duvo::msx::SoundMixer mixer(44100);
  duvo::msx::Scc scc;
  mixer.attach(scc);
  for (int i = 0; i < 128; ++i) {
    scc.write(0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>((i * 37) ^ (i << 3)));
  }
  writePsg(mixer, 0, 7, 0x98);  // tones on A, B, C; noise on C
  writePsg(mixer, 0, 6, 7);
  writePsg(mixer, 0, 11, 0x40);
  writePsg(mixer, 0, 13, 0x0E);
  scc.write(0, 0x8F, 0x1F);
  std::vector<float> samples;
  std::size_t total = 0;

  const std::clock_t cpuStart = std::clock();
  const auto wallStart = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::uint64_t cycle = frame * kFrameCycles;
    // A melody's worth of changes: periods and volumes move every frame.
    for (int channel = 0; channel < 3; ++channel) {
      const int period = 120 + (frame * (channel + 3) + channel * 50) % 400;
      writePsg(mixer, cycle + 100 * channel, 2 * channel, period & 0xFF);
      writePsg(mixer, cycle + 100 * channel, 2 * channel + 1, period >> 8);
      writePsg(mixer, cycle + 100 * channel, 8 + channel, channel == 1 ? 0x10 : 8 + frame % 8);
    }
    for (int channel = 0; channel < 5; ++channel) {
      const int period = 200 + (frame * (channel + 2) + channel * 90) % 700;
      scc.write(cycle + 500, static_cast<std::uint8_t>(0x80 + 2 * channel), period & 0xFF);
      scc.write(cycle + 500, static_cast<std::uint8_t>(0x81 + 2 * channel), period >> 8);
      scc.write(cycle + 500, static_cast<std::uint8_t>(0x8A + channel), 15 - (frame + channel) % 6);
    }
    mixer.renderUntil(cycle + kFrameCycles);
    mixer.takeSamples(samples);
    total += samples.size();
    samples.clear();
  }
  const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double emulatedSeconds = static_cast<double>(kFrames * kFrameCycles) / kCpuClockHz;
  std::printf("sound chips, %.1f emulated seconds, %zu samples at 44.1 kHz\n", emulatedSeconds,
              total);
  std::printf("processor time %.3f s (wall %.3f s): %.3f %% of one core at full speed\n",
              cpuSeconds, wallSeconds, 100 * cpuSeconds / emulatedSeconds);
  return 0;
}
