// The signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT), caught
// while the window host runs: the run first ends an outside program, gives
// the window back and writes its files, then ends as the signal says (the
// shell sees 128 + its number). The sound and window library's own handlers,
// which would turn them into a close, are kept off.
#pragma once

#include <signal.h>

#include <array>
#include <functional>
#include <thread>

namespace duvo {

class EndingSignals {
 public:
  // wake is called, on a thread of its own, each time one arrives.
  explicit EndingSignals(std::function<void()> wake);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // The first ending signal caught, or 0.
  int caught() const;

  // Ends the process as the signal caught ends it by default; returns when
  // none was caught.
  void endAsCaught() const;

 private:
  static constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

  std::function<void()> wake_;
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::thread waker_;
};

}  // namespace duvo
