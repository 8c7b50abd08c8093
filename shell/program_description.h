// What Duvo's --help and --version say about Duvo itself.
#pragma once

#include "platform/hosts/hosts.h"

namespace duvo {

// The summary, the settings, where the splash picture is looked for (the
// folders as this executable sees them), the statuses the program ends with,
// where to report faults (the maker's addresses) and the copyright.
ProgramDescription DuvoDescription();

}  // namespace duvo
