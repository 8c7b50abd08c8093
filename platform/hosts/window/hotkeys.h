// The window's own keys. None of them reaches the program, which has F1 to
// F10, F12 and the plain keys for itself.
#pragma once

#include <SDL.h>

#include <optional>

namespace duvo {

enum class Hotkey {
  Screenshot,       // Ctrl+F5: the mode's own pixels
  ShownScreenshot,  // Ctrl+Shift+F5: the window's pixels, as they are shown
  Look,             // Ctrl+F9: the next look (sharp, vga)
  Mute,             // Ctrl+F8, again to unmute
  Pause,            // Alt+Pause, or Ctrl+F11 where there is no Pause key; again to go on
};

// The hotkey a key press is, repeats included (the caller acts on the
// first press alone), or nothing.
std::optional<Hotkey> HotkeyOf(const SDL_KeyboardEvent& key);

}  // namespace duvo
