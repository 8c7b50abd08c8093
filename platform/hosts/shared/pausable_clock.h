// A host clock that can stand still (the window paused by the user, the
// terminal too small): waits, tones and games take up again where they stood.
#pragma once

#include <functional>
#include <mutex>

namespace duvo {

class PausableClock {
 public:
  // elapsed: seconds gone by on a monotonic clock; the default reads the
  // computer's.
  explicit PausableClock(std::function<double()> elapsed = {});

  // Seconds gone by, less the time spent paused. The sound card's thread
  // reads it too.
  double now() const;
  // Seconds gone by, pauses included: for what the user sees meanwhile.
  double realNow() const;

  bool paused() const;
  void pause();
  void resume();

 private:
  const std::function<double()> elapsed_;
  mutable std::mutex mutex_;
  double paused_seconds_ = 0;  // all pauses that ended
  double pause_start_ = 0;
  bool paused_ = false;
};

}  // namespace duvo
