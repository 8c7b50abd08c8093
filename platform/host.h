// The small interface between the machine's services and the outside world.
// A host shows the screen, delivers input, keeps time and feeds the speaker;
// everything else (when to present, how a wait ends, what a soft key types)
// belongs to the services and is written once for all hosts.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/console.h"

namespace duvo {

struct Screen;

inline constexpr double kForever = std::numeric_limits<double>::infinity();

// Input as the PC's keyboard gives it. The shell reads keystrokes (Key) and
// lone modifiers; the built-in MSX machine reads which keys are held, from
// Press, Key and Release by scan code. A host that sees releases sends a
// key's Press as it goes down (its Key follows, when it types something) and
// its Release as it comes up; a Key with no Press before it counts as a
// tap. Scan codes are places on the keyboard, whatever its layout types.
struct InputEvent {
  enum class Kind {
    Key,       // a keystroke, repeats too: character and scan code as the PC BIOS gives them
    Modifier,  // Shift, Ctrl or Alt pressed and released with no other key between
    Press,     // a key went down, modifiers too (scan code only); no keystroke of its own
    Release,   // a key came up (scan code only, as its Press or Key gave it)
    Close,     // the user closed the window or the page
  };
  Kind kind = Kind::Key;
  std::uint8_t character = 0;  // PC character code; 0 for an extended key
  std::uint8_t scan_code = 0;  // PC keyboard scan code (set 1)
};

// A stretch of the speaker's output on the host clock.
struct Tone {
  double start_seconds = 0;
  double end_seconds = 0;
  int frequency_hz = 0;  // 0 is silence
  bool bell = false;     // the console bell (character 7) rather than a PlayTone
};

// The built-in machine's sound comes as a stream of mono samples, each
// about -1 to 1, at this rate.
inline constexpr int kSoundSampleRate = 44100;

struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Show the screen as it is now. Called before every wait when the screen
  // changed; a host may show it later, at its own refresh.
  virtual void present(const Screen& screen) = 0;

  // The next input event no later than deadline_seconds (host clock), or
  // nothing once the deadline has passed. May return nothing early; callers
  // loop until their own deadline.
  virtual std::optional<InputEvent> waitForInput(double deadline_seconds) = 0;

  // Seconds on the host's monotonic clock (virtual in the headless host).
  virtual double now() = 0;

  // True when the clock moves only while the program waits, so that nothing
  // but input can happen during a wait (the headless host).
  virtual bool clockIsVirtual() const { return false; }

  // What the speaker plays from now on: the queued tones in order, on the
  // host clock. Replaces any timeline given before.
  virtual void speaker(const std::vector<Tone>& timeline) = 0;

  // The built-in machine's sound beside the speaker's tones: samples at
  // kSoundSampleRate, the first sounding at start_seconds (host clock). Each
  // stretch follows the one before; a host plays them a little later, as it
  // plays tones. A host without sound ignores them.
  virtual void sound(double start_seconds, std::span<const float> samples) {
    (void)start_seconds;
    (void)samples;
  }

  // The local date and time of day.
  virtual LocalTime wallClock() = 0;

  // Run an outside program with these arguments (the first is the program)
  // and wait for it: its status, and the last lines of what it wrote on
  // standard error (UTF-8 as it came, line ends and terminal control
  // sequences left out), which also goes on to the host's own standard
  // error as it comes. Nothing when it cannot be started. The default starts
  // it directly, without a shell, and blocks.
  virtual std::optional<ProgramResult> runProgram(const std::vector<std::string>& arguments);

  // Send one line (CR LF added here) to the printer. The default appends to
  // the device or file named by DUVO_PRINTER, waiting a few seconds at most
  // for it to take the line; throws RuntimeError on failure. It gives up the
  // line without an error when an end is requested meanwhile.
  virtual void printLine(const std::string& line);

  // Whether the user has asked the program to end (closed the window) while
  // the program is in a call that waits. The next wait for input then ends
  // the program.
  virtual bool endRequested() { return false; }

  // The program has ended with this status; give the display back. Returns
  // the status the run ends with: the program's, or 2 after a program that
  // ended well when a file the run was asked to write (a screenshot, a text
  // dump, a recording) could not be written.
  virtual int finish(int exit_status, const std::string& error_text) {
    (void)error_text;
    return exit_status;
  }
};

}  // namespace duvo
