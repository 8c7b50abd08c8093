#include "platform/console.h"
#include "shell/startup.h"

namespace duvo {

namespace {
constexpr const char* kErrorLine = "An error has occured...";
constexpr const char* kRestartLine = "Please Try restarting Duvo.";
}  // namespace

void ErrorExit() {
  // At the cursor, in whatever mode and colours the failure left behind.
  WriteText(kErrorLine);
  WriteText(kRestartLine);
  // A failure must not report success: status 1.
  EndProgram(1, std::string(kErrorLine) + "\n" + kRestartLine);
}

}  // namespace duvo
