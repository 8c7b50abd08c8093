// Spectra of rendered sound for tests: the magnitudes of a 4-term
// Blackman-Harris windowed FFT (side lobes below -92 dB), and the loudest
// tone in a stretch of samples.
#pragma once

#include <cstddef>
#include <vector>

namespace duvo::msx::test {

// Magnitudes of bins 0 to n/2 of the first n samples (n a power of two),
// scaled so that a sine of amplitude a peaks near a.
std::vector<double> magnitudeSpectrum(const float* samples, std::size_t n);

struct Tone {
  double frequency;  // Hz, interpolated between bins
  double amplitude;  // of the sine at that frequency
};

// The strongest component above minimumHz in samples (any length; the
// longest power of two that fits is used).
Tone strongestTone(const std::vector<float>& samples, int sampleRate, double minimumHz = 30);

}  // namespace duvo::msx::test
