// Every wait of the services ends up here: show the screen if it changed,
// then block on the host for input or the deadline.
#include "platform/waiting.h"

#include <cstdint>
#include <optional>

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_state.h"
#include "platform/screen.h"

namespace duvo {
namespace {

std::optional<std::uint64_t>& PresentedGeneration() {
  static std::optional<std::uint64_t> generation;
  return generation;
}

}  // namespace

void PresentIfChanged() {
  const Screen& screen = CurrentScreen();
  if (PresentedGeneration() == screen.generation) return;
  CurrentHost().present(screen);
  PresentedGeneration() = screen.generation;
}

void ResetWaiting() {
  PresentedGeneration().reset();
}

bool WaitForEvent(double deadline_seconds) {
  Host& host = CurrentHost();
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
    case InputEvent::Kind::Close:
      throw ProgramEnd{0, {}};
  }
  return true;
}

}  // namespace duvo
