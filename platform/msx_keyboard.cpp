// The PC's keys on the MSX's matrix, and the rules of when they are held.
#include "platform/internal/msx_keyboard.h"

#include <algorithm>
#include <string_view>

namespace duvo {
namespace {

using msx::MsxKey;

// The US keyboard's rows of signs: each run of MSX keys sits on consecutive
// scan codes from the first, as key_names' runs of characters do.
struct KeyRun {
  std::uint8_t first_scan_code;
  std::initializer_list<MsxKey> keys;
};

const KeyRun kKeyRuns[] = {
    {2,
     {MsxKey::Digit1, MsxKey::Digit2, MsxKey::Digit3, MsxKey::Digit4, MsxKey::Digit5,
      MsxKey::Digit6, MsxKey::Digit7, MsxKey::Digit8, MsxKey::Digit9, MsxKey::Digit0, MsxKey::Minus,
      MsxKey::Equals}},  // 1234567890-=
    {16,
     {MsxKey::Q, MsxKey::W, MsxKey::E, MsxKey::R, MsxKey::T, MsxKey::Y, MsxKey::U, MsxKey::I,
      MsxKey::O, MsxKey::P, MsxKey::LeftBracket, MsxKey::RightBracket}},  // qwertyuiop[]
    {30,
     {MsxKey::A, MsxKey::S, MsxKey::D, MsxKey::F, MsxKey::G, MsxKey::H, MsxKey::J, MsxKey::K,
      MsxKey::L, MsxKey::Semicolon, MsxKey::Quote, MsxKey::Backquote}},  // asdfghjkl;'`
    {43, {MsxKey::Backslash}},
    {44,
     {MsxKey::Z, MsxKey::X, MsxKey::C, MsxKey::V, MsxKey::B, MsxKey::N, MsxKey::M, MsxKey::Comma,
      MsxKey::Period, MsxKey::Slash}},  // zxcvbnm,./
    {kScanF1, {MsxKey::F1, MsxKey::F2, MsxKey::F3, MsxKey::F4, MsxKey::F5}},
};

struct NamedPlace {
  std::uint8_t scan_code;
  MsxKey key;
};

constexpr NamedPlace kNamedPlaces[] = {
    {kScanEscape, MsxKey::Esc},       {kScanBackspace, MsxKey::Bs},  {kScanTab, MsxKey::Tab},
    {kScanEnter, MsxKey::Return},     {kScanSpace, MsxKey::Space},   {kScanShift, MsxKey::Shift},
    {kScanRightShift, MsxKey::Shift}, {kScanCtrl, MsxKey::Ctrl},     {kScanRightCtrl, MsxKey::Ctrl},
    {kScanAlt, MsxKey::Graph},        {kScanRightAlt, MsxKey::Code}, {kScanCapsLock, MsxKey::Caps},
    {kScanIsoKey, MsxKey::DeadKey},   {kScanUp, MsxKey::Up},         {kScanDown, MsxKey::Down},
    {kScanLeft, MsxKey::Left},        {kScanRight, MsxKey::Right},   {kScanHome, MsxKey::Home},
    {kScanInsert, MsxKey::Ins},       {kScanDelete, MsxKey::Del},    {kScanEnd, MsxKey::Stop},
    {kScanPause, MsxKey::Stop},       {kScanPageUp, MsxKey::Select},
};

// Every scan code's MSX key, worked out once.
struct Places {
  std::array<std::optional<MsxKey>, 256> keys{};
  Places() {
    for (const KeyRun& run : kKeyRuns) {
      std::size_t code = run.first_scan_code;
      for (const MsxKey key : run.keys) keys[code++] = key;
    }
    for (const NamedPlace& place : kNamedPlaces) keys[place.scan_code] = place.key;
  }
};

}  // namespace

std::optional<MsxKey> MsxKeyAt(std::uint8_t scan_code) {
  static const Places places;
  return places.keys[scan_code];
}

void MsxKeyboard::press(std::uint8_t scan_code, double seconds) {
  PcKey& key = keys_[scan_code];
  goDown(scan_code, key, seconds);
  if (!key.down) return;
  key.pressed = true;
  key.up_at = kForever;
}

void MsxKeyboard::keystroke(std::uint8_t scan_code, double seconds) {
  PcKey& key = keys_[scan_code];
  // The keystroke of a key held by its Press, or its repeat.
  if (key.down && key.pressed) return;
  goDown(scan_code, key, seconds);
  if (!key.down) return;
  key.up_at = std::max(key.up_at, seconds + kShortestHoldSeconds);
}

void MsxKeyboard::release(std::uint8_t scan_code, double seconds) {
  PcKey& key = keys_[scan_code];
  if (!key.down) return;
  key.pressed = false;
  key.up_at = std::max(seconds, key.since + kShortestHoldSeconds);
  if (key.up_at <= seconds) comeUp(scan_code, key);
}

double MsxKeyboard::nextRelease() const {
  double next = kForever;
  for (const PcKey& key : keys_) {
    if (key.down) next = std::min(next, key.up_at);
  }
  return next;
}

void MsxKeyboard::releaseDue(double seconds) {
  for (std::size_t code = 0; code < keys_.size(); ++code) {
    PcKey& key = keys_[code];
    if (key.down && key.up_at <= seconds) comeUp(static_cast<std::uint8_t>(code), key);
  }
}

void MsxKeyboard::goDown(std::uint8_t scan_code, PcKey& key, double seconds) {
  if (key.down) return;
  const std::optional<MsxKey> place = MsxKeyAt(scan_code);
  if (!place) return;
  key = {true, false, seconds, 0};
  if (held_[static_cast<std::size_t>(*place)]++ == 0) change_(*place, true);
}

void MsxKeyboard::comeUp(std::uint8_t scan_code, PcKey& key) {
  key.down = false;
  key.pressed = false;
  const MsxKey place = *MsxKeyAt(scan_code);
  if (--held_[static_cast<std::size_t>(place)] == 0) change_(place, false);
}

}  // namespace duvo
