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
  for (const NamedKeyEntry& key : kNamedKeys) {
    if (SameName(key.script_name, name)) return key.event;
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

bool TypedWithShift(std::uint8_t character) {
  // Each shifted run follows its plain one.
  for (std::size_t run = 1; run < kKeyRuns.size(); run += 2) {
    if (kKeyRuns[run].characters.find(static_cast<char>(character)) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace duvo
