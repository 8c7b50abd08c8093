#include "platform/hosts/shared/outside_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace duvo {

InterruptsIgnored::InterruptsIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &interrupt_);
  sigaction(SIGQUIT, &ignore, &quit_);
}

InterruptsIgnored::~InterruptsIgnored() {
  sigaction(SIGINT, &interrupt_, nullptr);
  sigaction(SIGQUIT, &quit_, nullptr);
}

std::optional<pid_t> StartOutsideProgram(const std::vector<std::string>& arguments,
                                         const OutsideProgramOptions& options) {
  if (arguments.empty()) return std::nullopt;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_init(&actions);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t mask;
  if (options.signal_mask) {
    mask = *options.signal_mask;
  } else {
    sigprocmask(SIG_SETMASK, nullptr, &mask);
  }
  posix_spawnattr_setsigmask(&attributes, &mask);
  if (options.error_output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.error_output, STDERR_FILENO);
  }
  if (options.foreground_terminal >= 0 || options.own_process_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
#ifdef __GLIBC__
  if (options.foreground_terminal >= 0) {
    posix_spawn_file_actions_addtcsetpgrp_np(&actions, options.foreground_terminal);
  }
#endif
  posix_spawnattr_setflags(&attributes, flags);

  pid_t child = 0;
  const char* program = argv.front();
  const int error =
      std::strchr(program, '/') != nullptr
          ? posix_spawn(&child, program, &actions, &attributes, argv.data(), environ)
          : posix_spawnp(&child, program, &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return std::nullopt;
  return child;
}

int ShellStatus(int wait_status) {
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return WEXITSTATUS(wait_status);
}

}  // namespace duvo
