#pragma once

namespace duvo {

// The command prompt: draws the header frame, reads one line and runs its
// command, for ever (the farewell screen ends the program).
[[noreturn]] void PromptLoop();

}  // namespace duvo
