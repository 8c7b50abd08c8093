// The viewer's numbers are 16-bit signed integers, as the file's fields are.
// A sum that leaves that range is the run-time error "Overflow".
#pragma once

#include <cstdint>

#include "platform/errors.h"

namespace duvo {

// a + b as a 16-bit signed number, or "Overflow" where it does not fit.
inline std::int16_t AddShort(int a, int b) {
  int sum = a + b;
  if (sum < INT16_MIN || sum > INT16_MAX) throw RuntimeError("Overflow");
  return static_cast<std::int16_t>(sum);
}

}  // namespace duvo
