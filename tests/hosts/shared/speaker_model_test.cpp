// The speaker's cone and case: tones recorded through them and bare, their
// levels and spectra against the filter the documentation states, and the
// short sounds of the game and the bell kept crisp.
#include "platform/hosts/shared/speaker_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_run.h"

namespace duvo {
namespace {

constexpr double kRate = 44100;

// The speaker's samples as a headless run records them.
std::vector<double> Recorded(const std::function<void()>& program, SpeakerSound sound) {
  const auto folder = testing::MakeTemporaryFolder();
  HeadlessOptions options;
  options.record_audio_path = (folder / "heard.wav").string();
  options.speaker = sound;
  const testing::HeadlessRun run = testing::RunHeadless("wait 1\n", program, folder, options);
  EXPECT_EQ(run.exit_status, 0);
  const std::string bytes = testing::FileContents(folder / "heard.wav");
  std::vector<double> samples;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                static_cast<std::uint8_t>(bytes[at + 1]) << 8));
  }
  return samples;
}

// The amplitude of one frequency between two times, through a Hann window.
double Amplitude(const std::vector<double>& samples, double hz, double from, double to) {
  const auto first = static_cast<std::size_t>(from * kRate);
  const auto count = static_cast<std::size_t>((to - from) * kRate);
  std::complex<double> sum = 0;
  double weights = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / (count - 1));
    const double phase = 2 * std::numbers::pi * hz * static_cast<double>(first + n) / kRate;
    sum += window * samples[first + n] * std::polar(1.0, -phase);
    weights += window;
  }
  return 2 * std::abs(sum) / weights;
}

// The stated filter: second-order Butterworth high-pass at the cone's
// resonance and low-pass at its upper limit, the case's band-pass beside
// them, each made digital by the bilinear transform (which keeps its
// frequency and bends the others towards half the sample rate).
double StatedResponse(double hz) {
  const auto bent = [&](double corner) {
    return std::tan(std::numbers::pi * hz / kRate) / std::tan(std::numbers::pi * corner / kRate);
  };
  const double high = bent(450), low = bent(5000), ring = bent(1200);
  const double high_pass = high * high / std::sqrt(1 + std::pow(high, 4));
  const double low_pass = 1 / std::sqrt(1 + std::pow(low, 4));
  const std::complex<double> band(0, ring / 6);
  const std::complex<double> case_ring = band / (1 - ring * ring + band);
  return high_pass * low_pass * std::abs(1.0 + 0.2 * case_ring);
}

double Decibels(double ratio) {
  return 20 * std::log10(ratio);
}

TEST(SpeakerModelTest, TonesThroughTheConeFollowTheStatedFilter) {
  // 18.2 ticks a second: ten of them are more than half a second.
  struct Case {
    int hz;
    bool harmonic;  // its third harmonic too (the others' lie beyond hearing)
  };
  const std::vector<Case> cases = {
      {100, true}, {1000, true}, {1200, false}, {5000, false}, {10000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz");
    const auto program = [&] {
      PlayTone(c.hz, 10);
      WaitSeconds(0.6);
    };
    const std::vector<double> square = Recorded(program, SpeakerSound::Square);
    const std::vector<double> heard = Recorded(program, SpeakerSound::Model);
    ASSERT_EQ(square.size(), heard.size());
    ASSERT_GT(square.size(), static_cast<std::size_t>(0.5 * kRate));
    for (const int multiple : c.harmonic ? std::vector{1, 3} : std::vector{1}) {
      const double hz = c.hz * multiple;
      const double bare = Amplitude(square, hz, 0.1, 0.5);
      ASSERT_GT(bare, 500) << "the square wave has its harmonic at " << hz << " Hz";
      EXPECT_NEAR(Decibels(Amplitude(heard, hz, 0.1, 0.5) / bare), Decibels(StatedResponse(hz)),
                  0.3)
          << "at " << hz << " Hz";
    }
  }
  // The shape in brief: the bass and the top fall away, the middle stays.
  EXPECT_LT(StatedResponse(100), 0.1);
  EXPECT_GT(StatedResponse(1000), 0.95);
  EXPECT_LT(StatedResponse(10000), 0.25);
}

TEST(SpeakerModelTest, TheGamesBounceAndTheBellStayCrisp) {
  struct Case {
    std::string name;
    std::function<void()> program;
    double seconds;
  };
  const std::vector<Case> cases = {
      {"a bounce: 300 Hz for a tick",
       [] {
         PlayTone(300, 1);
         WaitSeconds(0.3);
       },
       1 / kTicksPerSecond},
      {"the bell",
       [] {
         Beep();
         WaitSeconds(0.5);
       },
       0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> heard = Recorded(c.program, SpeakerSound::Model);
    const auto loudest = [&](double from, double to) {
      double most = 0;
      for (auto i = static_cast<std::size_t>(from * kRate);
           i < static_cast<std::size_t>(to * kRate) && i < heard.size(); ++i) {
        most = std::max(most, std::abs(heard[i]));
      }
      return most;
    };
    const double peak = loudest(0, c.seconds);
    ASSERT_GT(peak, 1000);
    // Full at once, and silent at once after.
    EXPECT_GT(loudest(0, 0.002), peak / 2);
    EXPECT_LT(loudest(c.seconds + 0.01, c.seconds + 0.2), peak / 100);
  }
}

TEST(SpeakerModelTest, SoundsByName) {
  EXPECT_EQ(SpeakerSoundNamed("model"), SpeakerSound::Model);
  EXPECT_EQ(SpeakerSoundNamed("square"), SpeakerSound::Square);
  EXPECT_EQ(SpeakerSoundNamed("cone"), std::nullopt);
}

}  // namespace
}  // namespace duvo
