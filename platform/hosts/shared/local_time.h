// The date and time of day for the hosts' wall clocks.
#pragma once

#include "platform/host.h"

namespace duvo {

// The computer's local date and time now.
LocalTime RealLocalTime();

// start plus this many seconds, hundredths cut off, across days, months and
// years.
LocalTime LaterBy(const LocalTime& start, double seconds);

}  // namespace duvo
