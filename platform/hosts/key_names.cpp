#include "platform/hosts/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/internal/cp437_table.h"
#include "platform/named_keys.h"

namespace duvo {
namespace {

constexpr InputEvent Key(std::uint8_t character, std::uint8_t scan_code) {
  return {InputEvent::Kind::Key, character, scan_code};
}

// The names a script gives the keys.
struct KeyName {
  std::string_view name;
  NamedKey key;
};

constexpr std::array<KeyName, kNamedKeyCount> kKeyNames = {{
    {"Enter", NamedKey::Enter},   {"Esc", NamedKey::Esc},       {"Backspace", NamedKey::Backspace},
    {"Tab", NamedKey::Tab},       {"Space", NamedKey::Space},   {"Up", NamedKey::Up},
    {"Down", NamedKey::Down},     {"Left", NamedKey::Left},     {"Right", NamedKey::Right},
    {"Home", NamedKey::Home},     {"End", NamedKey::End},       {"Insert", NamedKey::Insert},
    {"Delete", NamedKey::Delete}, {"PageUp", NamedKey::PageUp}, {"PageDown", NamedKey::PageDown},
    {"F1", NamedKey::F1},         {"F2", NamedKey::F2},         {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},         {"F5", NamedKey::F5},         {"F6", NamedKey::F6},
    {"F7", NamedKey::F7},         {"F8", NamedKey::F8},         {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},       {"F11", NamedKey::F11},       {"F12", NamedKey::F12},
    {"Shift", NamedKey::Shift},   {"Ctrl", NamedKey::Ctrl},     {"Alt", NamedKey::Alt},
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
  for (const KeyName& key : kKeyNames) {
    if (SameName(key.name, name)) return PcKey(key.key);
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
  for (std::size_t key = 0; key < kNamedKeyCount && character != 0; ++key) {
    const InputEvent event = PcKey(static_cast<NamedKey>(key));
    if (event.kind == InputEvent::Kind::Key && event.character == character) return event;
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
    // One character has one form: longer forms, the surrogates and what lies
    // past U+10FFFF are as malformed as a stray byte.
    constexpr char32_t kShortestFrom[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code_point >= kShortestFrom[length] && code_point <= 0x10FFFF &&
            !(code_point >= 0xD800 && code_point <= 0xDFFF);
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
