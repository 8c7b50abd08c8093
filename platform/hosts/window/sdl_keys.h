// The window's keys that type no text, as PC key presses; everything else
// arrives as text input.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/host.h"

namespace duvo {

// Nothing for a key the PC has not, and for a held modifier's repeats.
std::optional<InputEvent> KeyDownEvent(const SDL_KeyboardEvent& key);

}  // namespace duvo
