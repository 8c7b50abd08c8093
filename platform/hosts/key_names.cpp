#include "platform/hosts/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/internal/cp437_table.h"

namespace duvo {
namespace {

constexpr InputEvent Key(std::uint8_t character, std::uint8_t scan_code) {
  return {InputEvent::Kind::Key, character, scan_code};
}
constexpr InputEvent Extended(std::uint8_t scan_code) {
  return Key(0, scan_code);
}
constexpr InputEvent Modifier(std::uint8_t scan_code) {
  return {InputEvent::Kind::Modifier, 0, scan_code};
}

struct NamedKey {
  std::string_view name;
  InputEvent event;
};

constexpr std::array<NamedKey, 30> kNamedKeys = {{
    {"Enter", Key(13, 28)},   {"Esc", Key(27, 1)},      {"Backspace", Key(8, 14)},
    {"Tab", Key(9, 15)},      {"Space", Key(' ', 57)},  {"Up", Extended(72)},
    {"Down", Extended(80)},   {"Left", Extended(75)},   {"Right", Extended(77)},
    {"Home", Extended(71)},   {"End", Extended(79)},    {"Insert", Extended(82)},
    {"Delete", Extended(83)}, {"PageUp", Extended(73)}, {"PageDown", Extended(81)},
    {"F1", Extended(59)},     {"F2", Extended(60)},     {"F3", Extended(61)},
    {"F4", Extended(62)},     {"F5", Extended(63)},     {"F6", Extended(64)},
    {"F7", Extended(65)},     {"F8", Extended(66)},     {"F9", Extended(67)},
    {"F10", Extended(68)},    {"F11", Extended(133)},   {"F12", Extended(134)},
    {"Shift", Modifier(42)},  {"Ctrl", Modifier(29)},   {"Alt", Modifier(56)},
}};

// The US keyboard's rows: each run of characters sits on consecutive scan
// codes from the first; the shifted row shares the codes of the plain one.
struct KeyRun {
  std::string_view characters;
  std::uint8_t first_scan_code;
};

constexpr std::array<KeyRun, 11> kKeyRuns = {{
    {"1234567890-=", 2},
    {"!@#$%^&*()_+", 2},
    {"qwertyuiop[]", 16},
    {"QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", 30},
    {"ASDFGHJKL:\"~", 30},
    {"\\", 43},
    {"|", 43},
    {"zxcvbnm,./", 44},
    {"ZXCVBNM<>?", 44},
    {" ", 57},
}};

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::optional<InputEvent> KeyNamed(std::string_view name) {
  const std::u32string characters = DecodeUtf8(name);
  if (characters.size() == 1) {
    const auto character = UnicodeToCp437(characters[0]);
    if (!character) return std::nullopt;
    return KeyForCharacter(*character);
  }
  for (const NamedKey& key : kNamedKeys) {
    if (SameName(key.name, name)) return key.event;
  }
  return std::nullopt;
}

InputEvent KeyForCharacter(std::uint8_t character) {
  for (const KeyRun& run : kKeyRuns) {
    const auto at = run.characters.find(static_cast<char>(character));
    if (at != std::string_view::npos) {
      return Key(character, static_cast<std::uint8_t>(run.first_scan_code + at));
    }
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.event.kind == InputEvent::Kind::Key && key.event.character == character &&
        character != 0) {
      return key.event;
    }
  }
  return Key(character, 0);
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  // Plain ASCII first: code 0 also shows as a blank, but a blank is 32.
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  for (std::size_t code = 1; code < kCp437ToUnicode.size(); ++code) {
    if (kCp437ToUnicode[code] == code_point) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    char32_t code_point = length == 1   ? lead
                          : length == 2 ? lead & 0x1F
                          : length == 3 ? lead & 0x0F
                                        : lead & 0x07;
    bool valid = length > 0 && at + length <= text.size();
    for (int i = 1; valid && i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      valid = (next & 0xC0) == 0x80;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (!valid) {
      result.push_back(U'\uFFFD');
      ++at;
      continue;
    }
    result.push_back(code_point);
    at += static_cast<std::size_t>(length);
  }
  return result;
}

}  // namespace duvo
