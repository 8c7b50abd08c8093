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
    {SDLK_RSHIFT, NamedKey::RightShift},
    {SDLK_LCTRL, NamedKey::Ctrl},
    {SDLK_RCTRL, NamedKey::RightCtrl},
    {SDLK_LALT, NamedKey::Alt},
    {SDLK_RALT, NamedKey::AltGr},
}};

// Places by what a US keyboard types there.
struct TypedPlace {
  SDL_Scancode place;
  char typed;
};

constexpr std::array<TypedPlace, 48> kTypedPlaces = {{
    {SDL_SCANCODE_1, '1'},
    {SDL_SCANCODE_2, '2'},
    {SDL_SCANCODE_3, '3'},
    {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'},
    {SDL_SCANCODE_6, '6'},
    {SDL_SCANCODE_7, '7'},
    {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'},
    {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_MINUS, '-'},
    {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['},
    {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_SEMICOLON, ';'},
    {SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, '`'},
    {SDL_SCANCODE_BACKSLASH, '\\'},
    // The key left of Enter on a 102-key keyboard sits where the US one's
    // backslash does.
    {SDL_SCANCODE_NONUSHASH, '\\'},
    {SDL_SCANCODE_COMMA, ','},
    {SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, '/'},
    {SDL_SCANCODE_A, 'a'},
    {SDL_SCANCODE_B, 'b'},
    {SDL_SCANCODE_C, 'c'},
    {SDL_SCANCODE_D, 'd'},
    {SDL_SCANCODE_E, 'e'},
    {SDL_SCANCODE_F, 'f'},
    {SDL_SCANCODE_G, 'g'},
    {SDL_SCANCODE_H, 'h'},
    {SDL_SCANCODE_I, 'i'},
    {SDL_SCANCODE_J, 'j'},
    {SDL_SCANCODE_K, 'k'},
    {SDL_SCANCODE_L, 'l'},
    {SDL_SCANCODE_M, 'm'},
    {SDL_SCANCODE_N, 'n'},
    {SDL_SCANCODE_O, 'o'},
    {SDL_SCANCODE_P, 'p'},
    {SDL_SCANCODE_Q, 'q'},
    {SDL_SCANCODE_R, 'r'},
    {SDL_SCANCODE_S, 's'},
    {SDL_SCANCODE_T, 't'},
    {SDL_SCANCODE_U, 'u'},
    {SDL_SCANCODE_V, 'v'},
    {SDL_SCANCODE_W, 'w'},
    {SDL_SCANCODE_X, 'x'},
    {SDL_SCANCODE_Y, 'y'},
    {SDL_SCANCODE_Z, 'z'},
}};

// Places that have a name, the keypad's with Num Lock off included.
struct NamedPlace {
  SDL_Scancode place;
  NamedKey key;
};

constexpr std::array<NamedPlace, 48> kNamedPlaces = {{
    {SDL_SCANCODE_RETURN, NamedKey::Enter},
    {SDL_SCANCODE_KP_ENTER, NamedKey::Enter},
    {SDL_SCANCODE_ESCAPE, NamedKey::Esc},
    {SDL_SCANCODE_BACKSPACE, NamedKey::Backspace},
    {SDL_SCANCODE_TAB, NamedKey::Tab},
    {SDL_SCANCODE_SPACE, NamedKey::Space},
    {SDL_SCANCODE_UP, NamedKey::Up},
    {SDL_SCANCODE_DOWN, NamedKey::Down},
    {SDL_SCANCODE_LEFT, NamedKey::Left},
    {SDL_SCANCODE_RIGHT, NamedKey::Right},
    {SDL_SCANCODE_HOME, NamedKey::Home},
    {SDL_SCANCODE_END, NamedKey::End},
    {SDL_SCANCODE_INSERT, NamedKey::Insert},
    {SDL_SCANCODE_DELETE, NamedKey::Delete},
    {SDL_SCANCODE_PAGEUP, NamedKey::PageUp},
    {SDL_SCANCODE_PAGEDOWN, NamedKey::PageDown},
    {SDL_SCANCODE_F1, NamedKey::F1},
    {SDL_SCANCODE_F2, NamedKey::F2},
    {SDL_SCANCODE_F3, NamedKey::F3},
    {SDL_SCANCODE_F4, NamedKey::F4},
    {SDL_SCANCODE_F5, NamedKey::F5},
    {SDL_SCANCODE_F6, NamedKey::F6},
    {SDL_SCANCODE_F7, NamedKey::F7},
    {SDL_SCANCODE_F8, NamedKey::F8},
    {SDL_SCANCODE_F9, NamedKey::F9},
    {SDL_SCANCODE_F10, NamedKey::F10},
    {SDL_SCANCODE_F11, NamedKey::F11},
    {SDL_SCANCODE_F12, NamedKey::F12},
    {SDL_SCANCODE_LSHIFT, NamedKey::Shift},
    {SDL_SCANCODE_RSHIFT, NamedKey::RightShift},
    {SDL_SCANCODE_LCTRL, NamedKey::Ctrl},
    {SDL_SCANCODE_RCTRL, NamedKey::RightCtrl},
    {SDL_SCANCODE_LALT, NamedKey::Alt},
    {SDL_SCANCODE_RALT, NamedKey::AltGr},
    {SDL_SCANCODE_CAPSLOCK, NamedKey::CapsLock},
    {SDL_SCANCODE_PAUSE, NamedKey::Pause},
    {SDL_SCANCODE_NONUSBACKSLASH, NamedKey::Oem102},
    {SDL_SCANCODE_KP_8, NamedKey::Up},
    {SDL_SCANCODE_KP_2, NamedKey::Down},
    {SDL_SCANCODE_KP_4, NamedKey::Left},
    {SDL_SCANCODE_KP_6, NamedKey::Right},
    {SDL_SCANCODE_KP_7, NamedKey::Home},
    {SDL_SCANCODE_KP_1, NamedKey::End},
    {SDL_SCANCODE_KP_9, NamedKey::PageUp},
    {SDL_SCANCODE_KP_3, NamedKey::PageDown},
    {SDL_SCANCODE_KP_0, NamedKey::Insert},
    {SDL_SCANCODE_KP_PERIOD, NamedKey::Delete},
}};

// With Num Lock on, the keypad types as the keys of its signs.
constexpr std::array<TypedPlace, 13> kKeypadTyped = {{
    {SDL_SCANCODE_KP_0, '0'},
    {SDL_SCANCODE_KP_1, '1'},
    {SDL_SCANCODE_KP_2, '2'},
    {SDL_SCANCODE_KP_3, '3'},
    {SDL_SCANCODE_KP_4, '4'},
    {SDL_SCANCODE_KP_5, '5'},
    {SDL_SCANCODE_KP_6, '6'},
    {SDL_SCANCODE_KP_7, '7'},
    {SDL_SCANCODE_KP_8, '8'},
    {SDL_SCANCODE_KP_9, '9'},
    {SDL_SCANCODE_KP_PERIOD, '.'},
    {SDL_SCANCODE_KP_MINUS, '-'},
    {SDL_SCANCODE_KP_DIVIDE, '/'},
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

// Every place's scan code, worked out once: [0] with Num Lock off, [1] on.
struct Places {
  std::array<std::array<std::uint8_t, SDL_NUM_SCANCODES>, 2> codes{};
  Places() {
    for (auto& by_lock : codes) {
      for (const TypedPlace& place : kTypedPlaces) {
        by_lock[place.place] = KeyForCharacter(static_cast<std::uint8_t>(place.typed)).scan_code;
      }
      for (const NamedPlace& place : kNamedPlaces)
        by_lock[place.place] = PcKey(place.key).scan_code;
    }
    for (const TypedPlace& place : kKeypadTyped) {
      codes[1][place.place] = KeyForCharacter(static_cast<std::uint8_t>(place.typed)).scan_code;
    }
  }
};

}  // namespace

std::uint8_t PlaceOf(const SDL_Keysym& key) {
  static const Places places;
  if (key.scancode < 0 || key.scancode >= SDL_NUM_SCANCODES) return 0;
  return places.codes[(key.mod & KMOD_NUM) != 0 ? 1 : 0][key.scancode];
}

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
