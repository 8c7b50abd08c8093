// Starting an outside program and waiting for it as system(3) does: the
// caller ignores SIGINT and SIGQUIT meanwhile, the program starts with them
// at their defaults, so a Ctrl+C acts on the program only.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace duvo {

// While it lives, SIGINT and SIGQUIT are ignored; it puts back what was there.
class InterruptsIgnored {
 public:
  InterruptsIgnored();
  ~InterruptsIgnored();
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction interrupt_ {
  }, quit_{};
};

struct OutsideProgramOptions {
  // The program's signal mask; the caller's when empty.
  std::optional<sigset_t> signal_mask;
  // A terminal whose foreground the program takes, in a process group of
  // its own; -1 to leave it in the caller's group.
  int foreground_terminal = -1;
  // A process group of its own without the terminal's foreground, so that
  // what it signals to its group stays there.
  bool own_process_group = false;
  // The descriptor its standard error is to be; -1 for the caller's own.
  int error_output = -1;
};

// The started program's process id, or nullopt when it cannot be started. A
// name with a slash is a path; any other is looked up on the PATH.
std::optional<pid_t> StartOutsideProgram(const std::vector<std::string>& arguments,
                                         const OutsideProgramOptions& options = {});

// The status a shell reports for a waitpid status: 128 + signal when the
// program ended by a signal.
int ShellStatus(int wait_status);

}  // namespace duvo
