// The two ways the program waits for a key: a timed wait that leaves the key
// in the buffer, and a poll that takes it.
#include <string>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/machine.h"
#include "platform/internal/machine_state.h"

namespace duvo {
namespace {

// Long enough for a poll loop not to spin, short enough for a game to feel
// nothing.
constexpr double kPollPauseSeconds = 0.001;

}  // namespace

std::string PollKey() {
  if (std::optional<Keystroke> keystroke = TakeKeystroke()) {
    if (keystroke->character != 0) return std::string(1, static_cast<char>(keystroke->character));
    return std::string{'\0', static_cast<char>(keystroke->scan_code)};
  }
  WaitForEvent(CurrentHost().now() + kPollPauseSeconds);
  return "";
}

void WaitSeconds(double seconds) {
  Host& host = CurrentHost();
  std::uint64_t presses_before = KeyPressCount();
  double deadline = seconds > 0 ? host.now() + seconds : kForever;
  while (KeyPressCount() == presses_before && host.now() < deadline) WaitForEvent(deadline);
}

}  // namespace duvo
