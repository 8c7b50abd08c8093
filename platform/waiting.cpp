// Every wait of the services: a timed wait that leaves the key in the
// buffer, a poll that takes it, and below both the one wait on the host,
// which shows the screen if it changed and then blocks for input or the
// deadline.
#include "platform/internal/waiting.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/machine.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/screen.h"

namespace duvo {
namespace {

// An empty poll gives the host a pause so that a poll loop does not spin:
// the shortest once anything happened (a game's frame feels nothing), twice
// as long at each poll while nothing else happens, up to one clock tick.
// Input ends any pause at once.
constexpr double kShortestPollPauseSeconds = 0.001;
constexpr double kLongestPollPauseSeconds = 1 / kTicksPerSecond;

// The pause for this empty poll; whether nothing happened since the last one.
std::pair<double, bool> NextPollPause(MachineState& machine) {
  PollState& poll = machine.poll;
  const std::pair<std::uint64_t, std::uint64_t> now_seen{machine.activity,
                                                         machine.screen.generation};
  const bool idle = poll.seen == now_seen;
  poll.pause_seconds =
      idle ? std::min(2 * poll.pause_seconds, kLongestPollPauseSeconds) : kShortestPollPauseSeconds;
  return {poll.pause_seconds, idle};
}

}  // namespace

void PresentIfChanged() {
  MachineState& machine = Machine();
  if (machine.presented_generation == machine.screen.generation) return;
  CurrentHost().present(machine.screen);
  machine.presented_generation = machine.screen.generation;
}

bool WaitForEvent(double deadline_seconds) {
  Host& host = CurrentHost();
  NoteActivity();
  PresentIfChanged();
  // The host may come back early with nothing; only the deadline ends this.
  std::optional<InputEvent> event;
  while (!(event = host.waitForInput(deadline_seconds))) {
    if (host.now() >= deadline_seconds) return false;
  }
  switch (event->kind) {
    case InputEvent::Kind::Key:
      CountKeyPress();
      StoreKeystroke({event->character, event->scan_code});
      break;
    case InputEvent::Kind::Modifier:
      CountKeyPress();
      break;
    // Which keys are held is the built-in machine's business alone.
    case InputEvent::Kind::Press:
    case InputEvent::Kind::Release:
      break;
    case InputEvent::Kind::Close:
      throw ProgramEnd{0, {}};
  }
  return true;
}

std::string PollKey() {
  MachineState& machine = Machine();
  if (std::optional<Keystroke> keystroke = TakeKeystroke()) {
    NoteActivity();
    if (keystroke->character != 0) return std::string(1, static_cast<char>(keystroke->character));
    return std::string{'\0', static_cast<char>(keystroke->scan_code)};
  }
  Host& host = CurrentHost();
  const auto [pause_seconds, idle] = NextPollPause(machine);
  // Where the clock moves only while the program waits, a loop that touches
  // nothing else can see nothing but input: it waits for that alone.
  WaitForEvent(idle && host.clockIsVirtual() ? kForever : host.now() + pause_seconds);
  machine.poll.seen = {machine.activity, machine.screen.generation};
  return "";
}

void WaitSeconds(double seconds) {
  Host& host = CurrentHost();
  std::uint64_t presses_before = KeyPressCount();
  double deadline = seconds > 0 ? host.now() + seconds : kForever;
  while (KeyPressCount() == presses_before && host.now() < deadline) WaitForEvent(deadline);
}

}  // namespace duvo
