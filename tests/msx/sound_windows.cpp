#include "tests/msx/sound_windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/msx/sound_spectrum.h"

namespace duvo::msx::test {
namespace {

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float sample : samples) sum += double{sample} * sample;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace

std::size_t Onset(const std::vector<float>& samples, double threshold) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(double{samples[i]}) > threshold) return i;
  }
  return samples.size();
}

void ExpectSameWindows(const std::vector<float>& ours, std::size_t our_start,
                       const std::vector<float>& theirs, std::size_t their_start, int sample_rate,
                       const std::vector<SoundWindow>& windows, double tolerance) {
  const auto length = static_cast<std::size_t>(sample_rate / 10);
  const auto cut = [&](const std::vector<float>& samples, std::size_t from) {
    return std::vector<float>(samples.begin() + static_cast<long>(from),
                              samples.begin() + static_cast<long>(from + length));
  };
  std::printf("window   ours Hz  openMSX Hz  ours level  openMSX level\n");
  for (const SoundWindow& window : windows) {
    const auto offset = static_cast<std::size_t>(window.seconds * sample_rate);
    ASSERT_LE(our_start + offset + length, ours.size()) << "our sound ends early";
    ASSERT_LE(their_start + offset + length, theirs.size()) << "openMSX's sound ends early";
    const std::vector<float> our_window = cut(ours, our_start + offset);
    const std::vector<float> their_window = cut(theirs, their_start + offset);
    const double our_level = Rms(our_window);
    const double their_level = Rms(their_window);
    const double our_hz = strongestTone(our_window, sample_rate).frequency;
    const double their_hz = strongestTone(their_window, sample_rate).frequency;
    std::printf("%5.1f s %9.1f %11.1f %11.4f %14.4f\n", window.seconds, our_hz, their_hz, our_level,
                their_level);
    if (window.tone) {
      EXPECT_NEAR(our_hz / their_hz, 1, tolerance) << "at " << window.seconds << " s";
    }
    EXPECT_NEAR(our_level / their_level, 1, tolerance) << "at " << window.seconds << " s";
  }
}

}  // namespace duvo::msx::test
