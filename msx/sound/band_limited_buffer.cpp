#include "msx/sound/band_limited_buffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace duvo::msx {

namespace {

// The low-pass's cutoff as a share of the sample rate: flat to about 16 kHz
// at 44.1 kHz, and well down by the Nyquist frequency's first images.
constexpr double kCutoff = 0.45;
// Kaiser's beta: about 80 dB of stop-band at this width.
constexpr double kBeta = 8.0;
// The output's two high-pass stages, each of this time constant: the
// reference machine's step response (back through zero at 12 ms, its
// undershoot deepest at 24 ms) measures so.
constexpr double kHighPassSeconds = 0.012;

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
  const double half = kKernelWidth / 2.0;
  const double norm = BesselI0(kBeta);
  for (int phase = 0; phase < kPhases; ++phase) {
    const double offset = static_cast<double>(phase) / kPhases;
    double sum = 0;
    float* row = &kernel_[static_cast<std::size_t>(phase) * kKernelWidth];
    std::vector<double> taps(kKernelWidth);
    for (int k = 0; k < kKernelWidth; ++k) {
      const double x = k + 1 - offset - half;  // distance from the impulse's centre
      const double arg = 2 * kCutoff * x;
      const double sinc =
          x == 0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
      const double r = x / half;
      const double window = r * r < 1 ? BesselI0(kBeta * std::sqrt(1 - r * r)) / norm : 0;
      taps[k] = sinc * window;
      sum += taps[k];
    }
    for (int k = 0; k < kKernelWidth; ++k) {
      row[k] = static_cast<float>(taps[k] / sum);
    }
  }
  highPassPole_ = static_cast<float>(std::exp(-1 / (kHighPassSeconds * sampleRate)));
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
    const float first = highPassPole_ * firstStage_ + level_ - previous_;
    previous_ = level_;
    highPassed_ = highPassPole_ * highPassed_ + first - firstStage_;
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
