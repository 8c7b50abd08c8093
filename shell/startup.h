#pragma once

#include <string>

namespace duvo {

// The whole program: the start-up sequence, then the prompt loop until the
// farewell screen or the error exit ends it.
void RunDuvo();

// The start-up sequence alone: boot lines, splash picture, welcome box, the
// name question and the "User:" line. Returns where the prompt loop begins.
void StartUp();

// The error exit: two fixed lines at the cursor, then the end with status 1.
// Standard error gets the two lines and the cause, the run-time error's text.
[[noreturn]] void ErrorExit(const std::string& cause);

}  // namespace duvo
