// The keyboard buffer as the services share it: keystrokes in, keystrokes
// out with the soft keys expanded, and the count of key presses that lets a
// wait tell a new press from one made before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace duvo {

// PC keyboard scan codes (set 1) of the keys the services look at.
enum ScanCode : std::uint8_t {
  kScanEscape = 1,
  kScanBackspace = 14,
  kScanTab = 15,
  kScanEnter = 28,
  kScanCtrl = 29,
  kScanShift = 42,
  kScanRightShift = 54,
  kScanAlt = 56,
  kScanSpace = 57,
  kScanCapsLock = 58,
  kScanF1 = 59,  // F1..F10 are 59..68
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPageUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPageDown = 81,
  kScanInsert = 82,
  kScanDelete = 83,
  kScanIsoKey = 86,  // between the left Shift and Z on a 102-key keyboard (Oem102)
  kScanF11 = 133,
  kScanF12 = 134,
  // Keys that the PC tells apart from others only by a prefix byte, given
  // codes of their own above the BIOS's, for a machine that reads held keys.
  kScanRightCtrl = 0xF0,
  kScanRightAlt = 0xF1,
  kScanPause = 0xF2,
};

inline constexpr std::size_t kKeyBufferSize = 15;

struct Keystroke {
  std::uint8_t character = 0;  // 0 for an extended key
  std::uint8_t scan_code = 0;
};

// Puts a keystroke at the end of the buffer; a full buffer drops it and
// rings the bell.
void StoreKeystroke(Keystroke keystroke);

// Every key press counts, modifiers included, whether or not it was kept.
void CountKeyPress();
std::uint64_t KeyPressCount();

// The next keystroke as a reader sees it: a function key with a soft-key
// text gives that text one character at a time (CR as Enter); with an empty
// text it gives its own extended code.
std::optional<Keystroke> TakeKeystroke();

}  // namespace duvo
