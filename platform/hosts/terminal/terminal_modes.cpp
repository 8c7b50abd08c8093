#include "platform/hosts/terminal/terminal_modes.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/hosts/shared/write_all.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace duvo {
namespace {

termios g_saved_modes{};
std::array<char, 512> g_restore_sequence{};
std::size_t g_restore_length = 0;
volatile sig_atomic_t g_terminal_taken = 0;
volatile sig_atomic_t g_resize_pending = 0;
volatile sig_atomic_t g_continue_pending = 0;
volatile sig_atomic_t g_outside_program = 0;

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void OnEndingSignal(int signal_number) {
  if (g_outside_program != 0) kill(static_cast<pid_t>(g_outside_program), signal_number);
  if (g_terminal_taken) {
    WriteAll(STDOUT_FILENO, std::string_view(g_restore_sequence.data(), g_restore_length));
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_modes);
    g_terminal_taken = 0;
  }
  // Ends the process as the signal would have: the shell sees 128 + signal.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void OnResize(int) {
  g_resize_pending = 1;
}

void OnContinue(int) {
  g_continue_pending = 1;
}

void InstallHandler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void SetOutsideProgram(pid_t target) {
  g_outside_program = target;
}

bool SaveTerminalModes() {
  return tcgetattr(STDIN_FILENO, &g_saved_modes) == 0;
}

SignalMasks InstallSignalHandlers() {
  for (int signal_number : kEndingSignals) InstallHandler(signal_number, OnEndingSignal);
  InstallHandler(SIGWINCH, OnResize);
  InstallHandler(SIGCONT, OnContinue);
  SignalMasks masks;
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGWINCH);
  sigaddset(&blocked, SIGCONT);
  sigprocmask(SIG_BLOCK, &blocked, &masks.normal);
  masks.wait = masks.normal;
  sigdelset(&masks.wait, SIGWINCH);
  sigdelset(&masks.wait, SIGCONT);
  return masks;
}

void RemoveSignalHandlers(const SignalMasks& masks) {
  for (int signal_number : kEndingSignals) signal(signal_number, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  sigprocmask(SIG_SETMASK, &masks.normal, nullptr);
}

void SetRestoreSequence(std::string_view sequence) {
  // Never half changed when an ending signal reads it.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int signal_number : kEndingSignals) sigaddset(&ending, signal_number);
  sigprocmask(SIG_BLOCK, &ending, &before);
  g_restore_length = std::min(sequence.size(), g_restore_sequence.size());
  std::memcpy(g_restore_sequence.data(), sequence.data(), g_restore_length);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void MarkTerminalTaken(bool taken) {
  g_terminal_taken = taken ? 1 : 0;
}

bool TerminalTaken() {
  return g_terminal_taken != 0;
}

void RestoreTerminalModes() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_modes);
}

bool TerminalGone(short events) {
  if (events & (POLLHUP | POLLERR | POLLNVAL)) return true;
  if ((events & POLLIN) == 0) return false;
  int pending = 0;
  return ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending == 0;
}

void EndAsOnHangUp() {
  sigset_t hang_up;
  sigemptyset(&hang_up);
  sigaddset(&hang_up, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &hang_up, nullptr);
  // The handler, when there is one, gives the terminal back and ends.
  raise(SIGHUP);
  signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

std::string ModeResetSequence(std::string_view show_cursor) {
  // Plain colours; ASCII in G0 and G1 and G0 shifted in; no origin mode,
  // no scroll region, no insert mode, wrapping at the margin (these come
  // before the alternate screen is left: two of them move the cursor, which
  // leaving it puts back); mouse reports in every form, focus events,
  // bracketed paste; the alternate screens; normal cursor keys and a
  // numeric keypad.
  std::string sequence =
      "\x1b[0m\x0f\x1b(B\x1b)B\x1b[?6l\x1b[r\x1b[4l\x1b[?7h"
      "\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1004l\x1b[?1005l\x1b[?1006l"
      "\x1b[?1015l\x1b[?2004l\x1b[?1049l\x1b[?1047l\x1b[?47l\x1b[?1l\x1b>";
  sequence += show_cursor;
  return sequence;
}

bool TakeResizeSignal() {
  const bool pending = g_resize_pending != 0;
  g_resize_pending = 0;
  return pending;
}

bool TakeContinueSignal() {
  const bool pending = g_continue_pending != 0;
  g_continue_pending = 0;
  return pending;
}

std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string text;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

ColourDepth DetectColourDepth() {
  const char* setting = std::getenv("COLORTERM");
  std::string_view colorterm = setting ? setting : "";
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::Direct;
  return tigetnum(const_cast<char*>("colors")) >= 256 ? ColourDepth::Indexed256
                                                      : ColourDepth::Sixteen;
}

}  // namespace duvo
