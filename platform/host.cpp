// What a host does unless it knows better: start programs directly and
// write printer lines to a device or file.
#include "platform/host.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"
#include "platform/internal/outside_program.h"
#include "platform/internal/write_all.h"

extern char** environ;

namespace duvo {
namespace {

constexpr const char* kDefaultPrinter = "/dev/lp0";

}  // namespace

std::optional<int> Host::runProgram(const std::vector<std::string>& arguments) {
  // As system(3): a Ctrl+C meanwhile is the program's alone.
  InterruptsIgnored interrupts_ignored;
  const std::optional<pid_t> child = StartOutsideProgram(arguments);
  if (!child) return std::nullopt;
  int status = 0;
  while (waitpid(*child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return ShellStatus(status);
}

void Host::printLine(const std::string& line) {
  // A named printer may be a file, created on first use; the default device
  // is never created.
  const char* setting = std::getenv("DUVO_PRINTER");
  bool named = setting != nullptr && *setting != '\0';
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (named ? O_CREAT : 0);
  int descriptor = open(named ? setting : kDefaultPrinter, flags, 0644);
  if (descriptor < 0) throw RuntimeError("Printer cannot be opened");
  try {
    if (!WriteAll(descriptor, line + "\r\n")) throw RuntimeError("Printer cannot be written");
  } catch (...) {
    close(descriptor);
    throw;
  }
  if (close(descriptor) != 0) throw RuntimeError("Printer cannot be written");
}

}  // namespace duvo
