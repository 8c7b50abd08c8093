// The machine's state, which host it runs on, and one run of a program from
// power-on to its end.
#include "platform/internal/machine.h"

#include <stdexcept>

#include "platform/errors.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/screen.h"

namespace duvo {
namespace {

MachineState PoweredOn() {
  MachineState machine;
  PowerOnScreen(machine.screen, machine.text);
  return machine;
}

}  // namespace

MachineState& Machine() {
  static MachineState machine = PoweredOn();
  return machine;
}

void ResetMachine(Host* host) {
  MachineState& machine = Machine();
  const std::uint64_t generation = machine.screen.generation;
  machine = PoweredOn();
  machine.host = host;
  machine.screen.generation = generation + 1;
}

void AttachHost(Host& host) {
  ResetMachine(&host);
}

Host& CurrentHost() {
  Host* host = Machine().host;
  if (host == nullptr) throw std::logic_error("no host attached");
  return *host;
}

int RunOnHost(Host& host, const std::function<void()>& program) {
  AttachHost(host);
  ProgramEnd end;
  try {
    program();
  } catch (ProgramEnd& ending) {
    end = std::move(ending);
  } catch (const RuntimeError& error) {
    // Only an error that nothing in the program handled gets here.
    end = {1, error.what()};
  }
  host.present(CurrentScreen());
  const int status = host.finish(end.exit_status, end.error_text);
  Machine().host = nullptr;
  return status;
}

}  // namespace duvo
