#include "platform/hosts/terminal/curses_keys.h"

#include <array>
#include <span>

#include "platform/hosts/shared/key_names.h"
#include "platform/hosts/shared/named_keys.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace duvo {
namespace {

struct CursesKey {
  int code;
  NamedKey key;
};

// The keys curses decodes from the terminal's sequences.
const std::array<CursesKey, 24> kCursesKeys = {{
    {KEY_UP, NamedKey::Up},        {KEY_DOWN, NamedKey::Down},
    {KEY_LEFT, NamedKey::Left},    {KEY_RIGHT, NamedKey::Right},
    {KEY_HOME, NamedKey::Home},    {KEY_END, NamedKey::End},
    {KEY_IC, NamedKey::Insert},    {KEY_DC, NamedKey::Delete},
    {KEY_PPAGE, NamedKey::PageUp}, {KEY_NPAGE, NamedKey::PageDown},
    {KEY_ENTER, NamedKey::Enter},  {KEY_BACKSPACE, NamedKey::Backspace},
    {KEY_F(1), NamedKey::F1},      {KEY_F(2), NamedKey::F2},
    {KEY_F(3), NamedKey::F3},      {KEY_F(4), NamedKey::F4},
    {KEY_F(5), NamedKey::F5},      {KEY_F(6), NamedKey::F6},
    {KEY_F(7), NamedKey::F7},      {KEY_F(8), NamedKey::F8},
    {KEY_F(9), NamedKey::F9},      {KEY_F(10), NamedKey::F10},
    {KEY_F(11), NamedKey::F11},    {KEY_F(12), NamedKey::F12},
}};

// The control characters the terminal sends for keys as they are.
constexpr std::array<CursesKey, 6> kControlKeys = {{
    {'\r', NamedKey::Enter},
    {'\n', NamedKey::Enter},
    {8, NamedKey::Backspace},
    {127, NamedKey::Backspace},
    {'\t', NamedKey::Tab},
    {27, NamedKey::Esc},
}};

}  // namespace

std::optional<InputEvent> TranslateCursesKey(int status, wint_t code) {
  const bool decoded = status == KEY_CODE_YES;
  const std::span<const CursesKey> keys =
      decoded ? std::span<const CursesKey>(kCursesKeys) : std::span<const CursesKey>(kControlKeys);
  for (const CursesKey& key : keys) {
    if (key.code == static_cast<int>(code)) return PcKey(key.key);
  }
  if (decoded) return std::nullopt;
  if (code < 0x80) return KeyForCharacter(static_cast<std::uint8_t>(code));
  if (auto character = UnicodeToCp437(static_cast<char32_t>(code))) {
    return KeyForCharacter(*character);
  }
  return std::nullopt;
}

}  // namespace duvo
