// Turns level changes at exact processor cycles into samples at the host's
// rate. Each change is added as a band-limited step (the running sum of a
// Kaiser-windowed sinc tabulated at fine phases), so square waves far above
// the host's Nyquist frequency leave no audible alias. Two high-pass stages
// take the chips' offset away, as on the reference machine's output.
#pragma once

#include <cstdint>
#include <vector>

#include "msx/sound/sound_sink.h"

namespace duvo::msx {

class BandLimitedBuffer : public SoundSink {
 public:
  explicit BandLimitedBuffer(int sampleRate);

  int sampleRate() const { return sampleRate_; }

  // The output level changes by delta at cycle. Changes may come in any
  // order after the last finishUntil; an earlier one counts as at that time.
  void addStep(std::uint64_t cycle, float delta) override;

  // Every sample whose time lies before cycle is final and can be taken.
  void finishUntil(std::uint64_t cycle);

  // Appends the finished samples to out and forgets them.
  void takeSamples(std::vector<float>& out);

  // The step's width in samples; the output lags the input by half of it.
  static constexpr int kKernelWidth = 32;
  static constexpr int kPhases = 512;

 private:
  int sampleRate_;
  std::vector<float> kernel_;           // kPhases rows of kKernelWidth taps
  std::uint64_t finishedPosition_ = 0;  // cycle * sampleRate of the last finishUntil
  std::uint64_t bufferStart_ = 0;       // sample number of differences_[0]
  std::vector<float> differences_;
  float level_ = 0;     // the running sum of the differences
  float previous_ = 0;  // the high-pass's last input, and its stages' outputs
  float firstStage_ = 0;
  float highPassed_ = 0;
  std::vector<float> ready_;
};

}  // namespace duvo::msx
