// Keys by name, as the headless host's scripts give them (the hosts map
// their own key codes to NamedKey instead), and the key that types each PC
// character.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"
#include "platform/internal/pc_text.h"

namespace duvo {

// A single character (UTF-8, one character of code page 437), or the script
// name of a named key (named_keys.h: Enter, Esc, F1..F12, Shift, ...) in any
// case.
std::optional<InputEvent> KeyNamed(std::string_view name);

// The key press that types this character: its scan code on a US keyboard,
// or 0 for a character that no key types alone.
InputEvent KeyForCharacter(std::uint8_t character);

// Whether a US keyboard types this character with Shift held (capitals and
// the shifted signs).
bool TypedWithShift(std::uint8_t character);

// UnicodeToCp437 and DecodeUtf8 are the platform's (platform/internal/pc_text.h).

}  // namespace duvo
