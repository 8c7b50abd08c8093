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
#include "tests/msx/sound_spectrum.h"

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

template <typename Sample>
std::size_t Onset(const std::vector<Sample>& samples, double threshold) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(static_cast<double>(samples[i])) > threshold) return i;
  }
  return samples.size();
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float sample : samples) sum += double{sample} * sample;
  return std::sqrt(sum / static_cast<double>(samples.size()));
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
  const std::size_t their_start = Onset(theirs, 0.02);
  const std::size_t our_start = Onset(ours, 0.02);

  const double segment_seconds = kSegmentFrames * static_cast<double>(kFrameCycles) / kCpuClockHz;
  constexpr std::size_t kWindow = kRate / 10;
  std::puts("segment window   ours Hz  openMSX Hz  ours level  openMSX level");
  for (int segment = 0; segment < kSegments; ++segment) {
    for (int window = 1; window <= 3; ++window) {
      const auto offset =
          static_cast<std::size_t>((segment * segment_seconds + window * 0.1) * kRate);
      ASSERT_LE(our_start + offset + kWindow, ours.size()) << "our sound ends early";
      ASSERT_LE(their_start + offset + kWindow, theirs.size()) << "openMSX's sound ends early";
      const std::vector<float> our_window(
          ours.begin() + static_cast<long>(our_start + offset),
          ours.begin() + static_cast<long>(our_start + offset + kWindow));
      const std::vector<float> their_window(
          theirs.begin() + static_cast<long>(their_start + offset),
          theirs.begin() + static_cast<long>(their_start + offset + kWindow));
      const double our_hz = test::strongestTone(our_window, kRate).frequency;
      const double their_hz = test::strongestTone(their_window, kRate).frequency;
      const double our_level = Rms(our_window);
      const double their_level = Rms(their_window);
      std::printf("%7d %6d %9.1f %11.1f %11.4f %14.4f\n", segment, window, our_hz, their_hz,
                  our_level, their_level);
      if (segment != kNoiseSegment) {
        EXPECT_NEAR(our_hz / their_hz, 1, 0.03) << "segment " << segment << ", window " << window;
      }
      EXPECT_NEAR(our_level / their_level, 1, 0.03)
          << "segment " << segment << ", window " << window;
    }
  }
}

}  // namespace
}  // namespace duvo::msx
