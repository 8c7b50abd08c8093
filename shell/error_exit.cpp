#include <string>

#include "platform/console.h"
#include "shell/startup.h"

namespace duvo {

namespace {
constexpr const char* kErrorLine = "An error has occured...";
constexpr const char* kRestartLine = "Please Try restarting Duvo.";
}  // namespace

void ErrorExit(const std::string& cause) {
  // At the cursor, in whatever mode and colours the failure left behind.
  WriteText(kErrorLine);
  WriteText(kRestartLine);
  // A failure must not report success: status 1. Standard error also says
  // what failed, which the screen keeps to itself.
  EndProgram(1, std::string(kErrorLine) + "\n" + kRestartLine + "\nduvo: " + cause);
}

}  // namespace duvo
