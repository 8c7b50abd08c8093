// Taking the terminal and giving it back, on every way out: the saved
// terminal modes and the sequences that leave the program's screen are made
// beforehand, so that the handlers of the ending signals can give the
// terminal back too. Resizes and continues after a stop are taken only while
// the host waits, so that none slips by unseen.
#pragma once

#include <signal.h>

#include <string>
#include <string_view>

#include "platform/hosts/terminal/cell_frame.h"

namespace duvo {

// False when standard input is not a terminal whose modes can be read.
bool SaveTerminalModes();

// The signal masks the host blocks on outside waits and waits with.
struct SignalMasks {
  sigset_t normal{};
  sigset_t wait{};
};

// Ours before curses and the sound card start, so that they leave these
// signals to us.
SignalMasks InstallSignalHandlers();
void RemoveSignalHandlers(const SignalMasks& masks);

// What an ending signal writes before it restores the saved modes, while
// the terminal is taken.
void SetRestoreSequence(std::string_view sequence);
void MarkTerminalTaken(bool taken);
// While an outside program runs, an ending signal is passed on to it (its
// process group when it has one: a negative number; 0 for none) before Duvo
// ends, so that it is not left running on a terminal given back to the shell.
void SetOutsideProgram(pid_t target);
bool TerminalTaken();
void RestoreTerminalModes();

// Whether poll's events for standard input say the terminal hung up or its
// input ended: a hang-up, or readable with nothing to read.
bool TerminalGone(short events);

// Ends the program as SIGHUP does (status 129), giving the terminal back as
// far as it still exists: for a terminal that went away without a SIGHUP.
[[noreturn]] void EndAsOnHangUp();

// The sequences that turn off what an outside program may leave on: colours,
// a line-drawing character set (shifted out or in G0), origin mode, a scroll
// region, insert mode, no wrapping, mouse reporting, focus events, bracketed
// paste, the alternate screen, the keypad's application modes and a hidden
// cursor.
std::string ModeResetSequence(std::string_view show_cursor);
// The window title is kept on the terminal's title stack while Duvo runs:
// pushed when it takes the terminal, popped to undo a program's title.
inline constexpr std::string_view kPushTitle = "\x1b[22;0t";
inline constexpr std::string_view kPopTitle = "\x1b[23;0t";

// Whether the terminal was resized, or the program continued after a stop,
// since the last call.
bool TakeResizeSignal();
bool TakeContinueSignal();

// A terminfo string without its padding ("$<5>"), which only slow terminals
// need; empty when the terminal has none.
std::string Capability(const char* name);
ColourDepth DetectColourDepth();

}  // namespace duvo
