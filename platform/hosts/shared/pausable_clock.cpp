#include "platform/hosts/shared/pausable_clock.h"

#include <chrono>

namespace duvo {
namespace {

std::function<double()> SteadyElapsed() {
  const auto start = std::chrono::steady_clock::now();
  return [start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
}

}  // namespace

PausableClock::PausableClock(std::function<double()> elapsed)
    : elapsed_(elapsed ? std::move(elapsed) : SteadyElapsed()) {}

double PausableClock::now() const {
  std::lock_guard lock(mutex_);
  return (paused_ ? pause_start_ : elapsed_()) - paused_seconds_;
}

double PausableClock::realNow() const {
  return elapsed_();
}

bool PausableClock::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void PausableClock::pause() {
  std::lock_guard lock(mutex_);
  if (paused_) return;
  pause_start_ = elapsed_();
  paused_ = true;
}

void PausableClock::resume() {
  std::lock_guard lock(mutex_);
  if (!paused_) return;
  paused_seconds_ += elapsed_() - pause_start_;
  paused_ = false;
}

}  // namespace duvo
