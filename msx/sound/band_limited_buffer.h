// Turns level changes at exact processor cycles into samples at the host's
// rate. Each change is added as a band-limited step (a windowed-sinc step
// tabulated at fine phases), so square waves far above the host's Nyquist
// frequency leave no audible alias.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace duvo::msx {

// The time base of the whole machine: Z80 T-states at 3.579545 MHz.
inline constexpr std::uint32_t kCpuClockHz = 3579545;

class BandLimitedBuffer {
 public:
  explicit BandLimitedBuffer(int sampleRate);

  int sampleRate() const { return sampleRate_; }

  // The output level changes by delta at cycle. Changes are added in any
  // order, but none earlier than the last finishUntil.
  void addStep(std::uint64_t cycle, float delta);

  // Every sample whose time lies before cycle is final and can be taken.
  void finishUntil(std::uint64_t cycle);

  // Appends the finished samples to out and forgets them.
  void takeSamples(std::vector<float>& out);

  // The step's width in samples; the output lags the input by half of it.
  static constexpr int kKernelWidth = 32;
  static constexpr int kPhases = 256;

 private:
  int sampleRate_;
  std::uint64_t finishedSamples_ = 0;  // samples handed out or ready since power-on
  std::uint64_t takenSamples_ = 0;
  std::uint64_t bufferStart_ = 0;  // sample number of differences_[0]
  std::vector<float> differences_;
  float level_ = 0;  // the running sum at bufferStart_
  float highPassed_ = 0;
  float lastLevel_ = 0;
  std::vector<float> ready_;
};

}  // namespace duvo::msx
