// The mixer: samples at the host's rate, and the key click and the wave chip
// at the reference machine's levels beside the sound generator.
#include "msx/sound/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "msx/sound/scc.h"
#include "tests/msx/sound_spectrum.h"

namespace duvo::msx {
namespace {

void writePsg(SoundMixer& mixer, std::uint64_t cycle, int reg, int value) {
  mixer.psg().writeAddress(cycle, static_cast<std::uint8_t>(reg));
  mixer.psg().writeData(cycle, static_cast<std::uint8_t>(value));
}

// The fundamental of whatever plays from 0.1 s to 0.6 s.
test::Tone renderTone(SoundMixer& mixer) {
  mixer.renderUntil(kCpuClockHz * 6ull / 10);
  std::vector<float> samples;
  mixer.takeSamples(samples);
  samples.erase(samples.begin(), samples.begin() + mixer.sampleRate() / 10);
  return test::strongestTone(samples, mixer.sampleRate());
}

test::Tone psgFullVolumeTone(int period) {
  SoundMixer mixer(44100);
  writePsg(mixer, 0, 0, period);
  writePsg(mixer, 0, 1, period >> 8);
  writePsg(mixer, 0, 7, 0xBE);
  writePsg(mixer, 0, 8, 15);
  return renderTone(mixer);
}

TEST(SoundMixer, GivesTheHostRatesSampleCountWhateverTheSteps) {
  for (int rate : {44100, 48000, 22050}) {
    SoundMixer mixer(rate);
    std::vector<float> samples;
    std::uint64_t cycle = 0;
    for (int i = 0; i < 1000; ++i) {  // uneven stretches
      cycle += 1 + (i * 7919) % 7000;
      mixer.setKeyClick(cycle, i % 2 == 1);
      mixer.renderUntil(cycle);
      mixer.takeSamples(samples);
    }
    EXPECT_EQ(samples.size(), cycle * rate / kCpuClockHz) << "rate " << rate;
  }
}

TEST(SoundMixer, KeyClickSwingsAsTheReferenceMachinesBesideTheSoundGenerator) {
  // Toggled as a PSG channel at period 254 toggles: the same square.
  SoundMixer mixer(44100);
  for (std::uint64_t edge = 1; edge < 700; ++edge) {
    mixer.setKeyClick(edge * 16 * 254, edge % 2 == 1);
  }
  const test::Tone click = renderTone(mixer);
  const test::Tone psg = psgFullVolumeTone(254);
  EXPECT_NEAR(click.frequency, psg.frequency, 0.5);
  EXPECT_NEAR(click.amplitude / psg.amplitude, 0.756, 0.01);
}

TEST(SoundMixer, WaveChipPlaysAtTheReferenceMachinesLevelWhileAttached) {
  SoundMixer mixer(44100);
  Scc scc;
  mixer.attach(scc);
  for (int i = 0; i < 32; ++i) {
    scc.write(0, static_cast<std::uint8_t>(i), i < 16 ? 0x7F : 0x80);
  }
  scc.write(0, 0x80, 0xFE);  // 3579545 / (32 * 255) = 438.7 Hz
  scc.write(0, 0x8A, 15);
  scc.write(0, 0x8F, 1);
  const test::Tone wave = renderTone(mixer);
  const test::Tone psg = psgFullVolumeTone(254);
  EXPECT_NEAR(wave.frequency, 3579545.0 / (32 * 255), 0.5);
  // Recorded: a full-volume square of the wave chip against the generator's.
  EXPECT_NEAR(wave.amplitude / psg.amplitude, 0.800, 0.01);

  // Once detached it adds nothing.
  mixer.detach(scc);
  scc.write(kCpuClockHz, 0x8A, 3);
  mixer.renderUntil(2ull * kCpuClockHz);
  std::vector<float> samples;
  mixer.takeSamples(samples);
  double peak = 0;
  for (std::size_t i = samples.size() - 4410; i < samples.size(); ++i) {
    peak = std::max(peak, std::abs(static_cast<double>(samples[i])));
  }
  EXPECT_LT(peak, 1e-3);
}

}  // namespace
}  // namespace duvo::msx
