// A sound sink for tests: keeps every step a chip emits, so that its output
// can be read back exactly, cycle by cycle.
#pragma once

#include <cstdint>
#include <vector>

#include "msx/sound/sound_sink.h"

namespace duvo::msx::test {

struct Step {
  std::uint64_t cycle;
  float delta;
};

class StepRecorder : public SoundSink {
 public:
  void addStep(std::uint64_t cycle, float delta) override { steps.push_back({cycle, delta}); }

  // The level once every step up to and including cycle has happened.
  float levelAt(std::uint64_t cycle) const {
    float level = 0;
    for (const Step& step : steps) {
      if (step.cycle <= cycle) {
        level += step.delta;
      }
    }
    return level;
  }

  std::vector<Step> steps;
};

}  // namespace duvo::msx::test
