// The BIOS-style buffer of 15 keystrokes and the soft keys.
#include "platform/internal/keyboard.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/screen_changes.h"
#include "platform/internal/speaker.h"

namespace duvo {
namespace {

constexpr std::size_t kSoftKeyLength = 15;

KeyboardState& Keyboard() {
  return Machine().keyboard;
}

// Index into the soft-key texts of a function key's scan code, or -1.
int SoftKeyIndex(Keystroke keystroke) {
  if (keystroke.character != 0) return -1;
  if (keystroke.scan_code >= kScanF1 && keystroke.scan_code <= kScanF10) {
    return keystroke.scan_code - kScanF1;
  }
  if (keystroke.scan_code == kScanF11) return 10;
  if (keystroke.scan_code == kScanF12) return 11;
  return -1;
}

Keystroke Typed(char character) {
  auto code = static_cast<std::uint8_t>(character);
  return {code, code == '\r' ? std::uint8_t{kScanEnter} : std::uint8_t{0}};
}

}  // namespace

void SetSoftKey(int key, std::string_view text) {
  int index = -1;
  if (key >= 1 && key <= 10) index = key - 1;
  if (key == 30) index = 10;
  if (key == 31) index = 11;
  if (index < 0) throw RuntimeError("Illegal function call");
  Machine().soft_keys[static_cast<std::size_t>(index)] =
      std::string(text.substr(0, kSoftKeyLength));
  if (SoftKeyLineShown()) ShowSoftKeyLine(true);
}

void StoreKeystroke(Keystroke keystroke) {
  KeyboardState& keyboard = Keyboard();
  if (keyboard.buffer.size() >= kKeyBufferSize) {
    RingBell();
    return;
  }
  keyboard.buffer.push_back(keystroke);
}

void CountKeyPress() {
  ++Keyboard().presses;
}

std::uint64_t KeyPressCount() {
  return Keyboard().presses;
}

std::optional<Keystroke> TakeKeystroke() {
  KeyboardState& keyboard = Keyboard();
  if (keyboard.expansion_next < keyboard.expansion.size()) {
    return Typed(keyboard.expansion[keyboard.expansion_next++]);
  }
  if (keyboard.buffer.empty()) return std::nullopt;
  Keystroke keystroke = keyboard.buffer.front();
  keyboard.buffer.pop_front();
  int soft_key = SoftKeyIndex(keystroke);
  if (soft_key < 0) return keystroke;
  const std::string& text = Machine().soft_keys[static_cast<std::size_t>(soft_key)];
  if (text.empty()) return keystroke;
  keyboard.expansion = text;
  keyboard.expansion_next = 1;
  return Typed(text[0]);
}

}  // namespace duvo
