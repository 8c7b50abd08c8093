// The program's two ways out of the normal flow.
#pragma once

#include <stdexcept>
#include <string>

namespace duvo {

// The one program-wide run-time error. Any failing service raises it; the
// shell's ErrorExit catches it at the top.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(const std::string& what = "Illegal function call")
      : std::runtime_error(what) {}
};

// The end of the program, carrying its exit status. Thrown by EndProgram so
// that every end unwinds through the host, which gives back the window or
// the terminal. error_text, when not empty, is what the host also writes to
// standard error once its display is given back.
struct ProgramEnd {
  int exit_status = 0;
  std::string error_text;
};

}  // namespace duvo
