// Keys by name, as the headless host's scripts give them (the hosts map
// their own key codes to NamedKey instead), and the key that types each PC
// character.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"

namespace duvo {

// A single character (UTF-8, one character of code page 437), or one of
// Enter, Esc, Backspace, Tab, Space, Up, Down, Left, Right, Home, End,
// Insert, Delete, PageUp, PageDown, F1..F12, Shift, Ctrl, Alt (any case).
std::optional<InputEvent> KeyNamed(std::string_view name);

// The key press that types this character: its scan code on a US keyboard,
// or 0 for a character that no key types alone.
InputEvent KeyForCharacter(std::uint8_t character);

// The code page 437 character shown as this Unicode character, if any.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

// The characters of UTF-8 text. A malformed sequence (a stray or missing
// byte, an overlong form, a surrogate, past U+10FFFF) gives U+FFFD for its
// first byte.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace duvo
