// The built-in machine's sound as the hosts keep it: 16-bit samples at
// kSoundSampleRate placed on the host clock (sample n sounds at n / rate
// seconds), beside the speaker's tones and mixed into them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/host.h"

namespace duvo {

// A sample of 1.0 as a 16-bit one; louder ones are clipped.
inline constexpr float kStreamAmplitude = 24000;

class SampleStream {
 public:
  // The index of the sample that sounds at this time.
  static std::int64_t IndexAt(double seconds);

  // A stretch from the host. One that starts within a sample or two of
  // where the last ended goes on from there; any other starts a run of its
  // own at its time.
  void add(double start_seconds, std::span<const float> samples);

  // Adds the samples from index first on to out, clipped to 16 bits; where
  // there are none, out is left as it is.
  void mixInto(std::int64_t first, std::span<std::int16_t> out) const;

  // The first index from this one on that holds a sample; end() when none
  // does.
  std::int64_t nextSampleFrom(std::int64_t index) const;

  // The index after the last sample; 0 when there is none.
  std::int64_t end() const { return runs_.empty() ? 0 : runs_.back().end(); }

  // Drops what sounds before this index.
  void forgetBefore(std::int64_t index);

 private:
  struct Run {
    std::int64_t first = 0;
    std::vector<std::int16_t> samples;
    std::int64_t end() const { return first + static_cast<std::int64_t>(samples.size()); }
  };
  std::vector<Run> runs_;
};

}  // namespace duvo
