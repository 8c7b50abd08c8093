// Which host the machine runs on, and one run of a program from power-on to
// its end.
#include "platform/machine.h"

#include <stdexcept>

#include "platform/errors.h"
#include "platform/machine_state.h"
#include "platform/screen.h"
#include "platform/waiting.h"

namespace duvo {
namespace {

Host*& AttachedHost() {
  static Host* host = nullptr;
  return host;
}

}  // namespace

void AttachHost(Host& host) {
  AttachedHost() = &host;
  ResetScreen();
  ResetKeyboard();
  ResetSpeaker();
  ResetRandom();
  ResetWaiting();
}

Host& CurrentHost() {
  if (AttachedHost() == nullptr) throw std::logic_error("no host attached");
  return *AttachedHost();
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
  host.finish(end.exit_status, end.error_text);
  AttachedHost() = nullptr;
  return end.exit_status;
}

}  // namespace duvo
