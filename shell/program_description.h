// What Duvo's --help says about Duvo itself.
#pragma once

#include "platform/hosts/hosts.h"

namespace duvo {

// The summary, the settings, where the splash picture is looked for (the
// folders as this executable sees them) and the statuses the program ends with.
ProgramDescription DuvoDescription();

}  // namespace duvo
