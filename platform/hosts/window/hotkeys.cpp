#include "platform/hosts/window/hotkeys.h"

#include <array>

namespace duvo {
namespace {

struct HotkeyBinding {
  SDL_Keymod held;
  SDL_Keycode code;
  Hotkey hotkey;
  bool with_shift = false;  // Shift held as well; the first binding that fits counts
};

constexpr std::array<HotkeyBinding, 6> kBindings = {{
    {KMOD_CTRL, SDLK_F5, Hotkey::ShownScreenshot, true},
    {KMOD_CTRL, SDLK_F5, Hotkey::Screenshot},
    {KMOD_CTRL, SDLK_F9, Hotkey::Look},
    {KMOD_CTRL, SDLK_F8, Hotkey::Mute},
    {KMOD_ALT, SDLK_PAUSE, Hotkey::Pause},
    {KMOD_CTRL, SDLK_F11, Hotkey::Pause},
}};

}  // namespace

std::optional<Hotkey> HotkeyOf(const SDL_KeyboardEvent& key) {
  for (const HotkeyBinding& binding : kBindings) {
    if (key.keysym.sym == binding.code && (key.keysym.mod & binding.held) != 0 &&
        (!binding.with_shift || (key.keysym.mod & KMOD_SHIFT) != 0)) {
      return binding.hotkey;
    }
  }
  return std::nullopt;
}

}  // namespace duvo
