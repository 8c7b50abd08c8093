// The window's keys that type no text, as PC key presses; everything else
// arrives as text input.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/host.h"

namespace duvo {

// Nothing for a key the PC has not, and for Shift, Ctrl and Alt, which
// LoneModifiers reports.
std::optional<InputEvent> KeyDownEvent(const SDL_KeyboardEvent& key);

// The PC scan code of the key's place on the keyboard, whatever the layout
// types there (the keypad's by Num Lock: its digits, or the cursor keys);
// 0 for a place the PC has not.
std::uint8_t PlaceOf(const SDL_Keysym& key);

bool IsModifierKey(SDL_Keycode code);

// Shift, Ctrl or Alt counts as pressed alone when it is released with no
// other key pressed since its press: the Ctrl of a hotkey reaches nothing.
class LoneModifiers {
 public:
  // Every key press, the window's own keys too.
  void pressed(const SDL_KeyboardEvent& key);
  // The modifier's event when a lone one is released.
  std::optional<InputEvent> released(const SDL_KeyboardEvent& key);
  // The keyboard went to another window.
  void forget() { alone_ = SDLK_UNKNOWN; }

 private:
  SDL_Keycode alone_ = SDLK_UNKNOWN;
};

}  // namespace duvo
