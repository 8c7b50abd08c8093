// A host that shows nothing and never delivers input, for running the
// services where only the machine's state matters (tests, benchmark, fuzzing).
#pragma once

#include <optional>
#include <vector>

#include "platform/host.h"

namespace duvo::testing {

class NullHost final : public Host {
 public:
  void present(const Screen&) override {}
  std::optional<InputEvent> waitForInput(double) override { return std::nullopt; }
  double now() override { return 0; }
  void speaker(const std::vector<Tone>&) override {}
  LocalTime wallClock() override { return {}; }
};

}  // namespace duvo::testing
