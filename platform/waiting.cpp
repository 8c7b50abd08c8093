// Every wait of the services ends up here: show the screen if it changed,
// then block on the host for input or the deadline.
#include "platform/internal/waiting.h"

#include <optional>

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/machine.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/screen.h"

namespace duvo {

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
    case InputEvent::Kind::Close:
      throw ProgramEnd{0, {}};
  }
  return true;
}

}  // namespace duvo
