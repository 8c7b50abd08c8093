#pragma once

namespace duvo {

// Binds each command's function key to type its first word and Enter.
void BindSoftKeys();

// The command prompt: draws the header frame, reads one line and runs its
// command, for ever (the farewell screen ends the program).
[[noreturn]] void PromptLoop();

}  // namespace duvo
