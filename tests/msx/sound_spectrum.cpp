#include "tests/msx/sound_spectrum.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace duvo::msx::test {

namespace {

void fft(std::vector<std::complex<double>>& data) {
  const std::size_t n = data.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) {
      j ^= bit;
    }
    j ^= bit;
    if (i < j) {
      std::swap(data[i], data[j]);
    }
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> root = std::polar(1.0, -2 * std::numbers::pi / length);
    for (std::size_t start = 0; start < n; start += length) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> a = data[start + k];
        const std::complex<double> b = data[start + k + length / 2] * w;
        data[start + k] = a + b;
        data[start + k + length / 2] = a - b;
        w *= root;
      }
    }
  }
}

}  // namespace

std::vector<double> magnitudeSpectrum(const float* samples, std::size_t n) {
  std::vector<std::complex<double>> data(n);
  double windowSum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const double window =
        0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    windowSum += window;
    data[i] = samples[i] * window;
  }
  fft(data);
  std::vector<double> magnitudes(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k) {
    magnitudes[k] = 2 * std::abs(data[k]) / windowSum;
  }
  return magnitudes;
}

Tone strongestTone(const std::vector<float>& samples, int sampleRate, double minimumHz) {
  std::size_t n = 1;
  while (n * 2 <= samples.size()) {
    n *= 2;
  }
  if (n < 64) {
    return {0, 0};
  }
  const std::vector<double> magnitudes = magnitudeSpectrum(samples.data(), n);
  const double binHz = static_cast<double>(sampleRate) / static_cast<double>(n);
  std::size_t best = 0;
  for (std::size_t k = static_cast<std::size_t>(minimumHz / binHz) + 1; k + 1 < magnitudes.size();
       ++k) {
    if (best == 0 || magnitudes[k] > magnitudes[best]) {
      best = k;
    }
  }
  if (best == 0) {
    return {0, 0};
  }
  // A parabola through the log magnitudes around the peak.
  const double a = std::log(magnitudes[best - 1] + 1e-30);
  const double b = std::log(magnitudes[best] + 1e-30);
  const double c = std::log(magnitudes[best + 1] + 1e-30);
  const double offset = 0.5 * (a - c) / (a - 2 * b + c);
  return {(static_cast<double>(best) + offset) * binHz, std::exp(b - 0.25 * (a - c) * offset)};
}

}  // namespace duvo::msx::test
