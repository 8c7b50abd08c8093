// An outside program run from the window: in a process group of its own,
// so that what it signals to its group (kill 0) stays there, and watched
// from a thread of its own for its end and its stops. A stopped program is
// continued at once; one stopped for the terminal, which it cannot have
// from a window, asks to be ended as well.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace duvo {

class WatchedProgram {
 public:
  // Starts it, its standard error on error_output (-1: the caller's); wake
  // is called from the watching thread when it ends or asks to be ended.
  WatchedProgram(const std::vector<std::string>& arguments, int error_output,
                 std::function<void()> wake);
  // A program still running is killed and reaped.
  ~WatchedProgram();
  WatchedProgram(const WatchedProgram&) = delete;
  WatchedProgram& operator=(const WatchedProgram&) = delete;

  bool started() const { return pid_.has_value(); }
  // It has exited or was killed (and is not reaped yet, so that its process
  // group cannot be another's).
  bool ended() const { return ended_; }
  // It stopped for the terminal.
  bool wantsEnd() const { return wants_end_; }

  // SIGTERM to its process group, continued so that a stopped one hears it.
  void terminate();
  // SIGKILL to its process group.
  void kill();

  // Once ended: its status as a shell reports it (128 + N for signal N).
  int reap();

 private:
  void watch();

  std::optional<pid_t> pid_;
  std::function<void()> wake_;
  std::atomic<bool> ended_{false};
  std::atomic<bool> wants_end_{false};
  std::thread watcher_;
  std::optional<int> status_;
  struct sigaction previous_child_action_ {};
};

}  // namespace duvo
