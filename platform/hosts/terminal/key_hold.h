// The keys of a terminal that reports presses and repeats but never
// releases (any terminal without the kitty keyboard protocol), as a machine
// that reads held keys needs them: each key is held from its press until
// kKeyHoldSeconds after its last press or repeat, with the Shift, Ctrl or Alt
// it came with. Pure: time is handed in.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/terminal/terminal_input.h"

namespace duvo {

// A held key sends a repeat every 30 to 40 ms on most systems (X, GNOME,
// KDE and Windows repeat 25 to 33 times a second). A press of a held key
// this soon after its last press is such a repeat; one that comes later is
// a second tap, which no finger makes sooner. (Where repeats come slower, at
// the Linux console's 11 a second, each is taken for a tap.)
inline constexpr double kLongestRepeatSeconds = 0.07;

// A key is held this long after its last press or repeat: longer than the
// time between repeats, so that a held key stays down from its first repeat
// on, and short enough that a tap is a tap. It still comes up once between
// its press and its first repeat, in the wait before repeats begin (250 to
// 660 ms), in which the terminal sends nothing.
inline constexpr double kKeyHoldSeconds = 0.1;

// A second tap lets its key up, and down again, for this long each: two
// frames of a machine that reads its keyboard once a frame at 50 Hz.
inline constexpr double kTapSeconds = 0.04;

class KeyHold {
 public:
  // A key the terminal reported at this time. Appends a Press for each
  // place it holds that is not held yet (its Shift, Ctrl or Alt first),
  // then its keystroke; a second tap of a held key appends its Release
  // instead, and its Press and keystroke follow from due().
  void press(const TerminalKey& key, double seconds, std::vector<InputEvent>& events);

  // When due() next has something to append; kForever when nothing is held.
  double nextChange() const;

  // Appends what is due by this time: the Releases of keys whose hold ran
  // out, the Press and keystroke of a second tap.
  void due(double seconds, std::vector<InputEvent>& events);

  // Every held key up now; second taps still to come are dropped.
  void releaseAll(std::vector<InputEvent>& events);

 private:
  struct Place {
    bool held = false;
    double pressed_at = 0;  // the press that took it down
    double last_press_at = 0;
    double up_at = 0;
    bool again = false;  // a second tap waits to go down at again_at
    double again_at = 0;
    InputEvent keystroke;  // the second tap's
  };

  void hold(std::uint8_t scan_code, double seconds, std::vector<InputEvent>& events);

  std::array<Place, 256> places_{};
};

}  // namespace duvo
