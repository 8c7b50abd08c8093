// Placeholder until the terminal host lands: no terminal host yet.
#include "platform/hosts/hosts.h"

namespace duvo {

std::unique_ptr<Host> MakeTerminalHost(const WindowOptions&) { return nullptr; }

}  // namespace duvo
