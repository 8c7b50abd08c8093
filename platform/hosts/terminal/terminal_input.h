// What a terminal sends while the host reads it directly rather than
// through curses (while the built-in machine runs): keys in the legacy forms
// of xterm, the VT220 and the Linux console, key events in the kitty
// keyboard protocol with their kind (press, repeat, release), and the
// terminal's answers to the host's queries. Pure: it reads no terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace duvo {

// The kitty keyboard protocol's flags the host asks for while the machine
// runs: escape codes without ambiguity (1), press, repeat and release events
// (2), the key's place on a US layout beside the key its layout gives (4),
// and every key as an escape code, Shift, Ctrl and Alt too (8).
inline constexpr int kKittyKeyboardFlags = 1 | 2 | 4 | 8;

// The sequences that ask: the kitty protocol's flags (answered only by a
// terminal that speaks it), then the device's attributes, which every
// terminal answers, and after everything sent before it.
inline constexpr std::string_view kAskKeyboardFlags = "\x1b[?u";
inline constexpr std::string_view kAskDeviceAttributes = "\x1b[c";
// The flags pushed onto the terminal's stack, and popped again.
std::string PushKeyboardFlags(int flags);
inline constexpr std::string_view kPopKeyboardFlags = "\x1b[<u";

struct TerminalKey {
  enum class Action : std::uint8_t { Press, Repeat, Release };
  Action action = Action::Press;
  // As the PC gives it: a Key with its character and scan code (the place on
  // a US keyboard), or a Modifier for Shift, Ctrl or Alt themselves.
  InputEvent key;
  // Held with it, as the terminal tells (a shifted character, a control
  // character, an escape before the key, or the protocol's modifiers).
  bool shift = false, ctrl = false, alt = false;
  bool operator==(const TerminalKey&) const = default;
};

struct TerminalReport {
  enum class Kind : std::uint8_t { Key, DeviceAttributes, KeyboardFlags };
  Kind kind = Kind::Key;
  TerminalKey key;  // Key
  int flags = 0;    // KeyboardFlags: the flags in force
  bool operator==(const TerminalReport&) const = default;
};

class TerminalInput {
 public:
  // Takes the terminal's bytes; what they complete is reported, in order.
  void feed(std::string_view bytes);

  // Nothing more came for a while: what waits for the rest of a sequence
  // was keys after all (a lone ESC is the Esc key).
  void endPause();

  // Whether bytes wait for the rest of a sequence.
  bool unfinished() const { return !pending_.empty(); }

  // What was reported since the last take.
  std::vector<TerminalReport> take();

 private:
  // How many bytes of pending_ the first report takes; 0 while unfinished.
  std::size_t parseOne(bool at_pause);
  std::size_t parseEscape(bool at_pause);
  std::size_t parseCsi(std::size_t final_at);
  void addKey(const TerminalKey& key);

  std::string pending_;
  std::vector<TerminalReport> reports_;
};

}  // namespace duvo
