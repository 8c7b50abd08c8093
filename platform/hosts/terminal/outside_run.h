// An outside program run from the terminal host: it gets the terminal's
// foreground in a process group of its own, so that Ctrl+C and Ctrl+\ reach
// it alone, and the host takes the foreground back when it ends. A terminal
// that goes away meanwhile ends the host as a hang-up does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/terminal/terminal_modes.h"

namespace duvo {

// How the program ended, or nullopt when it cannot be started. The terminal
// must be left (curses ended) beforehand.
std::optional<ProgramResult> RunOutsideProgram(const std::vector<std::string>& arguments,
                                               const SignalMasks& masks);

}  // namespace duvo
