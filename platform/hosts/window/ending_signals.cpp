#include "platform/hosts/window/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace duvo {
namespace {

volatile sig_atomic_t g_caught = 0;
// The handler's note to the waking thread: 1 for a signal, 0 to stop.
int g_notes[2] = {-1, -1};

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  if (g_caught == 0) g_caught = signal_number;
  const char note = 1;
  [[maybe_unused]] const ssize_t written = write(g_notes[1], &note, 1);
  errno = saved_errno;
}

}  // namespace

EndingSignals::EndingSignals(std::function<void()> wake) : wake_(std::move(wake)) {
  g_caught = 0;
  if (pipe2(g_notes, O_CLOEXEC) != 0) g_notes[0] = g_notes[1] = -1;
  waker_ = std::thread([this] {
    for (;;) {
      char note = 0;
      const ssize_t count = read(g_notes[0], &note, 1);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0 || note == 0) return;
      wake_();
    }
  });
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

EndingSignals::~EndingSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  const char stop = 0;
  [[maybe_unused]] const ssize_t written = write(g_notes[1], &stop, 1);
  if (waker_.joinable()) waker_.join();
  for (int& end : g_notes) {
    if (end >= 0) close(end);
    end = -1;
  }
}

int EndingSignals::caught() const {
  return g_caught;
}

void EndingSignals::endAsCaught() const {
  const int signal_number = g_caught;
  if (signal_number == 0) return;
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

}  // namespace duvo
