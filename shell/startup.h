#pragma once

namespace duvo {

// The whole program: the start-up sequence, then the prompt loop until the
// farewell screen or the error exit ends it.
void RunDuvo();

// The error exit: two fixed lines at the cursor, then the end with status 1.
[[noreturn]] void ErrorExit();

}  // namespace duvo
