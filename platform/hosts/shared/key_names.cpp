#include "platform/hosts/shared/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/hosts/shared/named_keys.h"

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

}  // namespace duvo
