// The mixer's samples at the host's rate: a square wave well inside the
// audible band leaves nothing above -60 dB but its own harmonics; the
// output's passband and high-pass are those measured on openMSX's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "msx/sound/band_limited_buffer.h"
#include "msx/sound/sound_mixer.h"
#include "tests/msx/sound_spectrum.h"

namespace duvo::msx {
namespace {

void writePsg(SoundMixer& mixer, std::uint64_t cycle, int reg, int value) {
  mixer.psg().writeAddress(cycle, static_cast<std::uint8_t>(reg));
  mixer.psg().writeData(cycle, static_cast<std::uint8_t>(value));
}

TEST(SoundBandLimit, ASquareToneNearThreeKilohertzAliasesBelowMinus60Decibels) {
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE("rate " + std::to_string(rate));
    SoundMixer mixer(rate);
    writePsg(mixer, 0, 0, 37);  // 1789772.5 / (16 * 37) = 3023.3 Hz
    writePsg(mixer, 0, 7, 0xBE);
    writePsg(mixer, 0, 8, 15);
    mixer.renderUntil(2 * std::uint64_t{kCpuClockHz});
    std::vector<float> samples;
    mixer.takeSamples(samples);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(2 * rate));

    constexpr std::size_t kLength = 32768;
    const std::vector<double> spectrum =
        test::magnitudeSpectrum(samples.data() + rate / 4, kLength);
    const double binHz = static_cast<double>(rate) / kLength;
    const double fundamental = 1789772.5 / (16 * 37);
    double fundamentalPeak = 0;
    double worst = 0;
    double worstHz = 0;
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
      const double hz = static_cast<double>(k) * binHz;
      const double harmonic = std::round(hz / fundamental);
      const bool nearHarmonic = std::abs(hz - harmonic * fundamental) < 8 * binHz;
      if (nearHarmonic && harmonic == 1) {
        fundamentalPeak = std::max(fundamentalPeak, spectrum[k]);
      } else if (!nearHarmonic && hz > 20 && spectrum[k] > worst) {
        worst = spectrum[k];
        worstHz = hz;
      }
    }
    // A full-volume square of swing 0.2549: its fundamental is 4 / pi of half.
    EXPECT_NEAR(fundamentalPeak, 0.2549 * 2 / 3.14159265, 0.01);
    const double aliasDecibels = 20 * std::log10(worst / fundamentalPeak);
    RecordProperty("alias_db_" + std::to_string(rate), std::to_string(aliasDecibels));
    std::printf("rate %d: strongest component off the harmonics %.1f dB at %.0f Hz\n", rate,
                aliasDecibels, worstHz);
    EXPECT_LT(aliasDecibels, -60.0) << "at " << worstHz << " Hz";
  }
}

// A full-volume square's fundamental against a 440 Hz one's at 44.1 kHz, as
// openMSX's recordings of the same tones give it: flat well past 12 kHz,
// then falling towards the Nyquist frequency.
TEST(SoundBandLimit, PassbandIsOpenMsxs) {
  struct Point {
    int period;  // 1789772.5 / (16 * period) Hz
    double gain;
  };
  constexpr Point kMeasured[] = {{25, 1.0007}, {13, 0.9989}, {9, 1.0027}, {6, 0.5977}};
  const auto fundamental = [](int period) {
    SoundMixer mixer(44100);
    writePsg(mixer, 0, 0, period);
    writePsg(mixer, 0, 7, 0xBE);
    writePsg(mixer, 0, 8, 15);
    mixer.renderUntil(kCpuClockHz / 2);
    std::vector<float> samples;
    mixer.takeSamples(samples);
    samples.erase(samples.begin(), samples.begin() + 4410);
    return test::strongestTone(samples, 44100);
  };
  const double reference = fundamental(254).amplitude;
  for (const Point& point : kMeasured) {
    const test::Tone tone = fundamental(point.period);
    EXPECT_NEAR(tone.frequency, 1789772.5 / (16 * point.period), 2.0) << "period " << point.period;
    EXPECT_NEAR(tone.amplitude / reference, point.gain, 0.01) << "period " << point.period;
  }
}

// openMSX's step response: two first-order high-pass stages of 512 samples
// at any rate, so back through zero after 511.5 samples and deepest, at
// -1 / e^2 of the step, after twice that.
TEST(SoundBandLimit, StepFadesThroughTwoHighPassStagesOf512Samples) {
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE("rate " + std::to_string(rate));
    BandLimitedBuffer buffer(rate);
    buffer.addStep(0, 1.0f);
    buffer.finishUntil(kCpuClockHz);
    std::vector<float> samples;
    buffer.takeSamples(samples);
    const std::size_t lag = BandLimitedBuffer::kKernelWidth / 2;
    EXPECT_GT(samples[lag + 505], 0.0f);
    EXPECT_LT(samples[lag + 518], 0.0f);
    const auto deepest = std::min_element(samples.begin(), samples.end());
    EXPECT_NEAR(static_cast<double>(deepest - samples.begin() - lag), 1023, 10);
    EXPECT_NEAR(*deepest, -std::exp(-2.0), 0.002);
  }
}

}  // namespace
}  // namespace duvo::msx
