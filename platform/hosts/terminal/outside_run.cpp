#include "platform/hosts/terminal/outside_run.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/hosts/shared/error_output.h"
#include "platform/hosts/shared/outside_program.h"

namespace duvo {
namespace {

void OnChildEnd(int) {}

// Takes the terminal's foreground back for Duvo's own process group; from
// the background that would stop it, unless SIGTTOU is held.
void GiveForeground(pid_t group) {
  sigset_t stop_on_output, held;
  sigemptyset(&stop_on_output);
  sigaddset(&stop_on_output, SIGTTOU);
  sigprocmask(SIG_BLOCK, &stop_on_output, &held);
  tcsetpgrp(STDIN_FILENO, group);
  sigprocmask(SIG_SETMASK, &held, nullptr);
}

// The program was stopped (Ctrl+Z): Duvo stops too, with the terminal back
// in its group, so that the shell sees the job stopped; once continued it
// hands the terminal and the continue on to the program.
void StopAlongWith(pid_t child) {
  GiveForeground(getpgrp());
  kill(getpid(), SIGSTOP);
  GiveForeground(child);
  kill(-child, SIGCONT);
}

}  // namespace

std::optional<ProgramResult> RunOutsideProgram(const std::vector<std::string>& arguments,
                                               const SignalMasks& masks) {
  // The end or stop of the program wakes the wait below; until then SIGCHLD is held,
  // so that it cannot slip in between the check and the wait.
  struct sigaction on_child_end {
  }, previous_child_action{};
  on_child_end.sa_handler = OnChildEnd;
  sigemptyset(&on_child_end.sa_mask);
  sigaction(SIGCHLD, &on_child_end, &previous_child_action);
  sigset_t held = masks.normal;
  sigaddset(&held, SIGCHLD);
  sigset_t previous_mask;
  sigprocmask(SIG_SETMASK, &held, &previous_mask);
  sigset_t waiting = masks.normal;
  sigdelset(&waiting, SIGCHLD);

  std::optional<ProgramResult> result;
  {
    InterruptsIgnored interrupts_ignored;
    ErrorOutputTap error_output;
    const bool foreground = tcgetpgrp(STDIN_FILENO) == getpgrp();
    OutsideProgramOptions options;
    options.signal_mask = masks.normal;
    options.foreground_terminal = foreground ? STDIN_FILENO : -1;
    options.error_output = error_output.programEnd();
    const std::optional<pid_t> child = StartOutsideProgram(arguments, options);
    error_output.started();
    if (child) SetOutsideProgram(foreground ? -*child : *child);
    while (child) {
      int status = 0;
      // A program in Duvo's own group stops and continues along with it.
      const pid_t ended = waitpid(*child, &status, WNOHANG | (foreground ? WUNTRACED : 0));
      if (ended == *child && WIFSTOPPED(status)) {
        StopAlongWith(*child);
        continue;
      }
      if (ended == *child) {
        result = ProgramResult{ShellStatus(status), error_output.lastLines()};
        break;
      }
      if (ended < 0 && errno != EINTR) break;
      // Only a hang-up is looked for: the program reads the input itself.
      pollfd input{STDIN_FILENO, 0, 0};
      if (ppoll(&input, 1, nullptr, &waiting) > 0 &&
          (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        kill(foreground ? -*child : *child, SIGHUP);
        EndAsOnHangUp();
      }
    }
    SetOutsideProgram(0);
    if (foreground) GiveForeground(getpgrp());
  }
  sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  sigaction(SIGCHLD, &previous_child_action, nullptr);
  return result;
}

}  // namespace duvo
