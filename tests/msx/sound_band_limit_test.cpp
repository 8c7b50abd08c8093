// The mixer's samples at the host's rate: a square wave well inside the
// audible band leaves nothing above -60 dB but its own harmonics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
    // A full-volume square of swing 0.2535: its fundamental is 4 / pi of half.
    EXPECT_NEAR(fundamentalPeak, 0.2535 * 2 / 3.14159265, 0.01);
    const double aliasDecibels = 20 * std::log10(worst / fundamentalPeak);
    RecordProperty("alias_db_" + std::to_string(rate), std::to_string(aliasDecibels));
    std::printf("rate %d: strongest component off the harmonics %.1f dB at %.0f Hz\n", rate,
                aliasDecibels, worstHz);
    EXPECT_LT(aliasDecibels, -60.0) << "at " << worstHz << " Hz";
  }
}

}  // namespace
}  // namespace duvo::msx
