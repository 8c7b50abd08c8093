// Where a sound chip's output goes: the changes of its level, each at the
// processor cycle it happens.
#pragma once

#include <cstdint>

namespace duvo::msx {

// The time base of the whole machine: Z80 T-states at 3.579545 MHz.
inline constexpr std::uint32_t kCpuClockHz = 3579545;

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // The level changes by delta at cycle.
  virtual void addStep(std::uint64_t cycle, float delta) = 0;
};

}  // namespace duvo::msx
