#include "msx/sound/band_limited_buffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace duvo::msx {

namespace {

// The kernel (a step's slope) is openMSX's output's as it measures, from a
// step recorded at 44.1 and 48 kHz alike: its response falls smoothly, to
// 0.935 at 0.2 of the rate, 0.86 at 0.3 and 0.58 at 0.4 (a square, whose
// steps sum the kernel, keeps its fundamental flat to 0.3 and falls to 0.6
// at 0.42). A Kaiser-windowed sinc 28 samples wide, smoothed by a five-tap
// filter at the sample spacing, follows it within 0.1 % up to 0.36 of the
// rate, and keeps 90 dB of stop-band from 0.6 of the rate on, where the
// images that would alias lie.
constexpr double kCutoff = 0.429;
constexpr double kBeta = 18.2;
constexpr int kSincWidth = 28;
constexpr double kSmoothing[5] = {-0.0042, 0.0581, 1 - 2 * (0.0581 - 0.0042), 0.0581, -0.0042};
// The output's two high-pass stages, each y = x - x' + 511/512 y' at the
// output's rate (openMSX's, measured so at both rates).
constexpr float kHighPassPole = 511.0f / 512.0f;

// The modified Bessel function of the first kind, order 0, by its power
// series (the web build's C++ library has no std::cyl_bessel_i). Twenty-five
// terms are exact to double precision for the arguments beta gives.
double BesselI0(double x) {
  double term = 1, sum = 1;
  for (int k = 1; k <= 25; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

}  // namespace

BandLimitedBuffer::BandLimitedBuffer(int sampleRate)
    : sampleRate_(sampleRate), kernel_(static_cast<std::size_t>(kPhases) * kKernelWidth) {
  // Row p holds the impulse centred at kKernelWidth / 2 + p / kPhases samples
  // after the sample before the step, so a step's kernel only reaches later
  // samples. Each row sums to one: a step's height is exact.
  constexpr int kSmoothingReach = 2;
  static_assert(kSincWidth + 2 * kSmoothingReach == kKernelWidth);
  const double half = kSincWidth / 2.0;
  const double norm = BesselI0(kBeta);
  std::vector<double> sinc_taps(kKernelWidth + 2 * kSmoothingReach);
  std::vector<double> taps(kKernelWidth);
  for (int phase = 0; phase < kPhases; ++phase) {
    const double offset = static_cast<double>(phase) / kPhases;
    // The windowed sinc at taps -2 to kKernelWidth + 1.
    for (int k = 0; k < static_cast<int>(sinc_taps.size()); ++k) {
      const double x = k - kSmoothingReach + 1 - offset - kKernelWidth / 2.0;
      const double arg = 2 * kCutoff * x;
      const double sinc =
          x == 0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
      const double r = x / half;
      const double window = r * r < 1 ? BesselI0(kBeta * std::sqrt(1 - r * r)) / norm : 0;
      sinc_taps[k] = sinc * window;
    }
    double sum = 0;
    for (int k = 0; k < kKernelWidth; ++k) {
      taps[k] = 0;
      for (int i = 0; i <= 2 * kSmoothingReach; ++i) {
        taps[k] += kSmoothing[i] * sinc_taps[k + 2 * kSmoothingReach - i];
      }
      sum += taps[k];
    }
    float* row = &kernel_[static_cast<std::size_t>(phase) * kKernelWidth];
    for (int k = 0; k < kKernelWidth; ++k) {
      row[k] = static_cast<float>(taps[k] / sum);
    }
  }
  differences_.assign(kKernelWidth + 1, 0.0f);
}

void BandLimitedBuffer::addStep(std::uint64_t cycle, float delta) {
  const std::uint64_t position = std::max(cycle * sampleRate_, finishedPosition_);
  const std::uint64_t sample = position / kCpuClockHz;
  const std::uint64_t fraction = position % kCpuClockHz;
  const auto phase = static_cast<std::size_t>(fraction * kPhases / kCpuClockHz);
  // The kernel starts at the sample after the step's.
  const std::size_t first = static_cast<std::size_t>(sample + 1 - bufferStart_);
  if (first + kKernelWidth > differences_.size()) {
    differences_.resize(first + kKernelWidth + 256, 0.0f);
  }
  const float* row = &kernel_[phase * kKernelWidth];
  float* target = &differences_[first];
  for (int k = 0; k < kKernelWidth; ++k) {
    target[k] += delta * row[k];
  }
}

void BandLimitedBuffer::finishUntil(std::uint64_t cycle) {
  const std::uint64_t position = cycle * sampleRate_;
  if (position <= finishedPosition_) {
    return;
  }
  finishedPosition_ = position;
  // Samples up to this one's time are final: no later step reaches them.
  const std::uint64_t end = position / kCpuClockHz;
  if (end <= bufferStart_) {
    return;
  }
  const auto count = static_cast<std::size_t>(end - bufferStart_);
  if (count > differences_.size()) {
    differences_.resize(count + kKernelWidth, 0.0f);
  }
  for (std::size_t i = 0; i < count; ++i) {
    level_ += differences_[i];
    const float first = kHighPassPole * firstStage_ + level_ - previous_;
    previous_ = level_;
    highPassed_ = kHighPassPole * highPassed_ + first - firstStage_;
    firstStage_ = first;
    ready_.push_back(highPassed_);
  }
  differences_.erase(differences_.begin(), differences_.begin() + static_cast<long>(count));
  differences_.resize(std::max<std::size_t>(differences_.size(), kKernelWidth + 1), 0.0f);
  bufferStart_ = end;
}

void BandLimitedBuffer::takeSamples(std::vector<float>& out) {
  out.insert(out.end(), ready_.begin(), ready_.end());
  ready_.clear();
}

}  // namespace duvo::msx
