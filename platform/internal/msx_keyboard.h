// The PC's keyboard on the built-in MSX machine's matrix: which MSX key each
// PC key is, by its place on the keyboard, and when a key counts as held.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "msx/machine/msx_keys.h"
#include "platform/host.h"
#include "platform/internal/keyboard.h"

namespace duvo {

// The key that leaves the machine; no MSX program needs it.
inline constexpr std::uint8_t kLeaveMachineScanCode = kScanF12;
inline constexpr const char* kLeaveMachineKeyName = "F12";

// The MSX key at a PC key's place (a scan code), or nothing. Letters, digits
// and signs sit where a US keyboard has them, the key left of Z on a 102-key
// keyboard is the MSX's accent key; Alt is GRAPH, right Alt (AltGr) CODE;
// F1-F5 are the MSX's F1-F5 (Shift gives F6-F10); Home, Insert, Delete are
// HOME, INS, DEL; End and Pause are STOP; Page Up is SELECT; Backspace is BS.
std::optional<msx::MsxKey> MsxKeyAt(std::uint8_t scan_code);

// Which MSX keys are held, from the host's key events on its clock. An MSX
// key is held while any PC key at its place is. A key held by its Press comes
// up at its Release; a Key with no Press before it is a tap. Each key stays
// held at least kShortestHoldSeconds, so that a program reading the matrix
// once a frame sees even a tap whose release came at once.
class MsxKeyboard {
 public:
  static constexpr double kShortestHoldSeconds = 0.04;  // two frames

  // Called as an MSX key goes down (true) or up (false).
  explicit MsxKeyboard(std::function<void(msx::MsxKey, bool)> change)
      : change_(std::move(change)) {}

  void press(std::uint8_t scan_code, double seconds);
  void keystroke(std::uint8_t scan_code, double seconds);
  void release(std::uint8_t scan_code, double seconds);

  // When the next held key is due to come up; kForever when none is.
  double nextRelease() const;
  // Lets up every key due by then.
  void releaseDue(double seconds);

 private:
  struct PcKey {
    bool down = false;
    bool pressed = false;  // held by a Press, until its Release
    double since = 0;
    double up_at = 0;  // when it comes up, once its release is known
  };

  void goDown(std::uint8_t scan_code, PcKey& key, double seconds);
  void comeUp(std::uint8_t scan_code, PcKey& key);

  std::function<void(msx::MsxKey, bool)> change_;
  std::array<PcKey, 256> keys_{};
  std::array<int, msx::kMsxKeyCount> held_{};  // PC keys down at each MSX key
};

}  // namespace duvo
