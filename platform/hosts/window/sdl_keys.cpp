#include "platform/hosts/window/sdl_keys.h"

#include <array>

#include "platform/hosts/shared/key_names.h"
#include "platform/hosts/shared/named_keys.h"

namespace duvo {
namespace {

// Keys that type no text.
struct SdlKey {
  SDL_Keycode code;
  NamedKey key;
};

constexpr std::array<SdlKey, 27> kSdlKeys = {{
    {SDLK_RETURN, NamedKey::Enter},
    {SDLK_KP_ENTER, NamedKey::Enter},
    {SDLK_ESCAPE, NamedKey::Esc},
    {SDLK_BACKSPACE, NamedKey::Backspace},
    {SDLK_TAB, NamedKey::Tab},
    {SDLK_UP, NamedKey::Up},
    {SDLK_DOWN, NamedKey::Down},
    {SDLK_LEFT, NamedKey::Left},
    {SDLK_RIGHT, NamedKey::Right},
    {SDLK_HOME, NamedKey::Home},
    {SDLK_END, NamedKey::End},
    {SDLK_INSERT, NamedKey::Insert},
    {SDLK_DELETE, NamedKey::Delete},
    {SDLK_PAGEUP, NamedKey::PageUp},
    {SDLK_PAGEDOWN, NamedKey::PageDown},
    {SDLK_F1, NamedKey::F1},
    {SDLK_F2, NamedKey::F2},
    {SDLK_F3, NamedKey::F3},
    {SDLK_F4, NamedKey::F4},
    {SDLK_F5, NamedKey::F5},
    {SDLK_F6, NamedKey::F6},
    {SDLK_F7, NamedKey::F7},
    {SDLK_F8, NamedKey::F8},
    {SDLK_F9, NamedKey::F9},
    {SDLK_F10, NamedKey::F10},
    {SDLK_F11, NamedKey::F11},
    {SDLK_F12, NamedKey::F12},
}};

constexpr std::array<SdlKey, 6> kModifierKeys = {{
    {SDLK_LSHIFT, NamedKey::Shift},
    {SDLK_RSHIFT, NamedKey::Shift},
    {SDLK_LCTRL, NamedKey::Ctrl},
    {SDLK_RCTRL, NamedKey::Ctrl},
    {SDLK_LALT, NamedKey::Alt},
    {SDLK_RALT, NamedKey::Alt},
}};

// The keypad with Num Lock off moves the cursor.
constexpr std::array<SdlKey, 10> kKeypadKeys = {{
    {SDLK_KP_8, NamedKey::Up},
    {SDLK_KP_2, NamedKey::Down},
    {SDLK_KP_4, NamedKey::Left},
    {SDLK_KP_6, NamedKey::Right},
    {SDLK_KP_7, NamedKey::Home},
    {SDLK_KP_1, NamedKey::End},
    {SDLK_KP_9, NamedKey::PageUp},
    {SDLK_KP_3, NamedKey::PageDown},
    {SDLK_KP_0, NamedKey::Insert},
    {SDLK_KP_PERIOD, NamedKey::Delete},
}};

const SdlKey* ModifierKey(SDL_Keycode code) {
  for (const SdlKey& entry : kModifierKeys) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

}  // namespace

bool IsModifierKey(SDL_Keycode code) {
  return ModifierKey(code) != nullptr;
}

void LoneModifiers::pressed(const SDL_KeyboardEvent& key) {
  // A held modifier repeats; that is no other key.
  if (key.repeat) return;
  const SDL_Keycode code = key.keysym.sym;
  // Two modifiers at once are not alone either.
  alone_ = IsModifierKey(code) && alone_ == SDLK_UNKNOWN ? code : SDLK_UNKNOWN;
}

std::optional<InputEvent> LoneModifiers::released(const SDL_KeyboardEvent& key) {
  if (key.keysym.sym != alone_) return std::nullopt;
  alone_ = SDLK_UNKNOWN;
  return PcKey(ModifierKey(key.keysym.sym)->key);
}

std::optional<InputEvent> KeyDownEvent(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  if (!(key.keysym.mod & KMOD_NUM)) {
    for (const SdlKey& entry : kKeypadKeys) {
      if (entry.code == code) return PcKey(entry.key);
    }
  }
  for (const SdlKey& entry : kSdlKeys) {
    if (entry.code == code) return PcKey(entry.key);
  }
  // Ctrl and a letter give the control codes 1 to 26, as on the PC.
  if (ctrl && !alt && code >= SDLK_a && code <= SDLK_z) {
    const InputEvent letter = KeyForCharacter(static_cast<std::uint8_t>(code));
    return InputEvent{InputEvent::Kind::Key, static_cast<std::uint8_t>(code - SDLK_a + 1),
                      letter.scan_code};
  }
  return std::nullopt;
}

}  // namespace duvo
