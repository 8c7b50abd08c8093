// Text between the PC character set (code page 437) and UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace duvo {

// The code page 437 character shown as this Unicode character, if any.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

// The characters of UTF-8 text. A malformed sequence (a stray or missing
// byte, an overlong form, a surrogate, past U+10FFFF) gives U+FFFD for its
// first byte.
std::u32string DecodeUtf8(std::string_view text);

// A name on disk (UTF-8) as the PC text a listing shows: each character the
// PC set has as that character, control characters as their own codes, and
// any other character (or malformed byte) as one stand-in character.
// NameOnDisk (console.h) maps the PC set's characters back.
std::string NameOnScreen(std::string_view name_on_disk);

}  // namespace duvo
