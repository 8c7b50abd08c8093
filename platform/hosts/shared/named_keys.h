// The keys that have a name rather than a character: the name a script
// gives each, and what it gives as the PC's keyboard, its character and scan
// code. Every host maps its own key codes to these names, so that a
// misspelled key cannot compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host.h"
#include "platform/internal/keyboard.h"

namespace duvo {

enum class NamedKey : std::uint8_t {
  Enter,
  Esc,
  Backspace,
  Tab,
  Space,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Shift,
  Ctrl,
  Alt,
  RightShift,
  RightCtrl,
  AltGr,  // the right Alt
  CapsLock,
  Pause,
  Oem102,  // between the left Shift and Z on a 102-key keyboard
};

inline constexpr std::size_t kNamedKeyCount = static_cast<std::size_t>(NamedKey::Oem102) + 1;

namespace named_keys_detail {

constexpr InputEvent Typed(std::uint8_t character, ScanCode scan_code) {
  return {InputEvent::Kind::Key, character, scan_code};
}
constexpr InputEvent Extended(int scan_code) {
  return {InputEvent::Kind::Key, 0, static_cast<std::uint8_t>(scan_code)};
}
constexpr InputEvent Modifier(ScanCode scan_code) {
  return {InputEvent::Kind::Modifier, 0, scan_code};
}
// A key that gives the shell nothing: only a machine that reads held keys
// sees it.
constexpr InputEvent Silent(ScanCode scan_code) {
  return {InputEvent::Kind::Press, 0, scan_code};
}

struct NamedKeyEntry {
  NamedKey key;
  std::string_view script_name;  // as a script writes it (in any case)
  InputEvent event;              // as the PC's keyboard gives it
};

inline constexpr std::array<NamedKeyEntry, kNamedKeyCount> kNamedKeys = {{
    {NamedKey::Enter, "Enter", Typed(13, kScanEnter)},
    {NamedKey::Esc, "Esc", Typed(27, kScanEscape)},
    {NamedKey::Backspace, "Backspace", Typed(8, kScanBackspace)},
    {NamedKey::Tab, "Tab", Typed(9, kScanTab)},
    {NamedKey::Space, "Space", Typed(' ', kScanSpace)},
    {NamedKey::Up, "Up", Extended(kScanUp)},
    {NamedKey::Down, "Down", Extended(kScanDown)},
    {NamedKey::Left, "Left", Extended(kScanLeft)},
    {NamedKey::Right, "Right", Extended(kScanRight)},
    {NamedKey::Home, "Home", Extended(kScanHome)},
    {NamedKey::End, "End", Extended(kScanEnd)},
    {NamedKey::Insert, "Insert", Extended(kScanInsert)},
    {NamedKey::Delete, "Delete", Extended(kScanDelete)},
    {NamedKey::PageUp, "PageUp", Extended(kScanPageUp)},
    {NamedKey::PageDown, "PageDown", Extended(kScanPageDown)},
    {NamedKey::F1, "F1", Extended(kScanF1)},
    {NamedKey::F2, "F2", Extended(kScanF1 + 1)},
    {NamedKey::F3, "F3", Extended(kScanF1 + 2)},
    {NamedKey::F4, "F4", Extended(kScanF1 + 3)},
    {NamedKey::F5, "F5", Extended(kScanF1 + 4)},
    {NamedKey::F6, "F6", Extended(kScanF1 + 5)},
    {NamedKey::F7, "F7", Extended(kScanF1 + 6)},
    {NamedKey::F8, "F8", Extended(kScanF1 + 7)},
    {NamedKey::F9, "F9", Extended(kScanF1 + 8)},
    {NamedKey::F10, "F10", Extended(kScanF10)},
    {NamedKey::F11, "F11", Extended(kScanF11)},
    {NamedKey::F12, "F12", Extended(kScanF12)},
    {NamedKey::Shift, "Shift", Modifier(kScanShift)},
    {NamedKey::Ctrl, "Ctrl", Modifier(kScanCtrl)},
    {NamedKey::Alt, "Alt", Modifier(kScanAlt)},
    {NamedKey::RightShift, "RightShift", Modifier(kScanRightShift)},
    {NamedKey::RightCtrl, "RightCtrl", Modifier(kScanRightCtrl)},
    {NamedKey::AltGr, "AltGr", Modifier(kScanRightAlt)},
    {NamedKey::CapsLock, "CapsLock", Silent(kScanCapsLock)},
    {NamedKey::Pause, "Pause", Silent(kScanPause)},
    {NamedKey::Oem102, "Oem102", Silent(kScanIsoKey)},
}};

constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kNamedKeys.size(); ++i) {
    if (kNamedKeys[i].key != static_cast<NamedKey>(i)) return false;
  }
  return true;
}
static_assert(InEnumOrder(), "the table is looked up by the key's value");

}  // namespace named_keys_detail

// Every named key, in the order of NamedKey.
using named_keys_detail::kNamedKeys;
using named_keys_detail::NamedKeyEntry;

// The key press the PC's keyboard gives for this key; Shift, Ctrl and Alt
// (left or right) are modifier presses, and the keys that type nothing are
// a Press alone.
constexpr InputEvent PcKey(NamedKey key) {
  return kNamedKeys[static_cast<std::size_t>(key)].event;
}

}  // namespace duvo
