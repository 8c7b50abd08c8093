// The machine as a whole: which host it runs on, and how a program run
// starts and ends.
#pragma once

#include <functional>

#include "platform/host.h"

namespace duvo {

// Puts the machine in its power-on state (mode 0, standard palette, empty
// key buffer, no tones, soft keys blank) on this host.
void AttachHost(Host& host);
Host& CurrentHost();

// Runs program on host from power-on until it ends; returns the exit status.
// A ProgramEnd ends it with its status; host.finish is called either way.
int RunOnHost(Host& host, const std::function<void()>& program);

}  // namespace duvo
