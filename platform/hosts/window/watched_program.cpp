#include "platform/hosts/window/watched_program.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/hosts/shared/outside_program.h"

namespace duvo {

WatchedProgram::WatchedProgram(const std::vector<std::string>& arguments, int error_output,
                               std::function<void()> wake)
    : wake_(std::move(wake)) {
  // Where SIGCHLD is ignored, an ended program could not be waited for.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGCHLD, &default_action, &previous_child_action_);
  OutsideProgramOptions options;
  options.own_process_group = true;
  options.error_output = error_output;
  pid_ = StartOutsideProgram(arguments, options);
  if (pid_) watcher_ = std::thread([this] { watch(); });
}

WatchedProgram::~WatchedProgram() {
  if (pid_ && !ended_) kill();
  if (watcher_.joinable()) watcher_.join();
  if (pid_) reap();
  sigaction(SIGCHLD, &previous_child_action_, nullptr);
}

void WatchedProgram::watch() {
  for (;;) {
    siginfo_t info{};
    // Looked at without reaping: until reaped, its process group is its own.
    if (waitid(P_PID, *pid_, &info, WEXITED | WSTOPPED | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (info.si_code != CLD_STOPPED && info.si_code != CLD_TRAPPED) break;
    siginfo_t taken{};
    waitid(P_PID, *pid_, &taken, WSTOPPED | WNOHANG);
    if (info.si_status == SIGTTIN || info.si_status == SIGTTOU) {
      wants_end_ = true;
      wake_();
    }
    ::kill(-*pid_, SIGCONT);
  }
  ended_ = true;
  wake_();
}

void WatchedProgram::terminate() {
  if (!pid_ || ended_) return;
  ::kill(-*pid_, SIGTERM);
  ::kill(-*pid_, SIGCONT);
}

void WatchedProgram::kill() {
  if (!pid_ || ended_) return;
  ::kill(-*pid_, SIGKILL);
}

int WatchedProgram::reap() {
  if (status_) return *status_;
  if (watcher_.joinable()) watcher_.join();
  int status = 0;
  while (waitpid(*pid_, &status, 0) < 0 && errno == EINTR) {
  }
  status_ = ShellStatus(status);
  return *status_;
}

}  // namespace duvo
