#pragma once

namespace duvo {

// The whole program: the start-up sequence, then the prompt loop until the
// farewell screen or the error exit ends it.
void RunDuvo();

// The start-up sequence alone: boot lines, splash picture, welcome box, the
// name question and the "User:" line. Returns where the prompt loop begins.
void StartUp();

// The error exit: two fixed lines at the cursor, then the end with status 1.
[[noreturn]] void ErrorExit();

}  // namespace duvo
