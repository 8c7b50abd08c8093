// The keys as curses reads them from the terminal, as PC key presses.
#pragma once

#include <cwchar>
#include <optional>

#include "platform/host.h"

namespace duvo {

// status and code as wget_wch gives them; nothing for a key the PC has not.
std::optional<InputEvent> TranslateCursesKey(int status, wint_t code);

}  // namespace duvo
