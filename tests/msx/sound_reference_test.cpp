// The sound chips against openMSX: a cartridge of ours plays a script of
// register writes (tones, noise, envelopes, the SCC) on openMSX's machine,
// which records it; the mixer renders the same script, and each 100 ms
// window must agree within 3 % in frequency and in level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "msx/sound/scc.h"
#include "msx/sound/sound_mixer.h"
#include "tests/msx/openmsx/openmsx_capture.h"
#include "tests/msx/sound_windows.h"

namespace duvo::msx {
namespace {

constexpr int kRate = 44100;
constexpr std::uint64_t kFrameCycles = 313 * 228;  // one 50 Hz frame
constexpr int kSegmentFrames = 25;
constexpr int kSegments = 8;
constexpr int kNoiseSegment = 3;

// The script at 4100h: (frames to wait, 0 for the PSG or 1 for the SCC,
// register, value) until FFh, played through our mixer from a frame in.
std::vector<float> RenderScript(const std::vector<std::uint8_t>& rom) {
  SoundMixer mixer(kRate);
  Scc scc;
  mixer.attach(scc);
  std::uint64_t cycle = kFrameCycles;
  for (std::size_t at = 0x100; at + 3 < rom.size() && rom[at] != 0xFF; at += 4) {
    cycle += rom[at] * kFrameCycles;
    const std::uint8_t reg = rom[at + 2];
    const std::uint8_t value = rom[at + 3];
    if (rom[at + 1] == 0) {
      mixer.psg().writeAddress(cycle, reg);
      mixer.psg().writeData(cycle, value);
    } else {
      scc.write(cycle, reg, value);
    }
  }
  mixer.renderUntil(cycle + kCpuClockHz);
  std::vector<float> samples;
  mixer.takeSamples(samples);
  return samples;
}

TEST(SoundChipsAgainstOpenMsx, ScriptSoundsTheSame) {
  testing::CaptureOptions options;
  options.seconds = 8;
  options.sound_from = 2;
  options.rom_type = "KonamiSCC";
  const auto capture = testing::CaptureOrSkip("sound_reference", options);
  if (!capture) GTEST_SKIP() << capture.error();
  const testing::Sound recorded = testing::ReadSound(capture->sound);
  ASSERT_EQ(recorded.rate, kRate);
  std::vector<float> theirs;
  for (std::int16_t sample : recorded.samples) theirs.push_back(sample / 32768.0f);
  std::ifstream file(testing::CartridgePath("sound_reference"), std::ios::binary);
  const std::vector<std::uint8_t> rom((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
  ASSERT_EQ(rom.size(), 0x4000u);
  const std::vector<float> ours = RenderScript(rom);
  // Windows 0.1, 0.2 and 0.3 s into each segment.
  const double segment_seconds = kSegmentFrames * static_cast<double>(kFrameCycles) / kCpuClockHz;
  std::vector<test::SoundWindow> windows;
  for (int segment = 0; segment < kSegments; ++segment) {
    for (int window = 1; window <= 3; ++window) {
      windows.push_back({segment * segment_seconds + window * 0.1, segment != kNoiseSegment});
    }
  }
  test::ExpectSameWindows(ours, test::Onset(ours), theirs, test::Onset(theirs), kRate, windows);
}

}  // namespace
}  // namespace duvo::msx
