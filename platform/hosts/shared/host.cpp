// What a host does unless it knows better: start programs directly and
// write printer lines to a device or file.
#include "platform/host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/hosts/shared/error_output.h"
#include "platform/hosts/shared/outside_program.h"

namespace duvo {
namespace {

constexpr const char* kDefaultPrinter = "/dev/lp0";
constexpr const char* kPrinterSetting = "DUVO_PRINTER";

// How long a printer may take to accept a line, in slices short enough that
// an end the user asks for meanwhile is seen at once.
constexpr int kPrinterWaitSlices = 50;
constexpr int kPrinterSliceMilliseconds = 100;

enum class Delivery { Written, Refused, TimedOut, Abandoned };

// Writes data to a non-blocking descriptor, waiting while it takes nothing.
Delivery WriteWithin(int descriptor, std::string_view data, Host& host) {
  int slices_left = kPrinterWaitSlices;
  while (!data.empty()) {
    const ssize_t count = write(descriptor, data.data(), data.size());
    if (count > 0) {
      data.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return Delivery::Refused;
    if (slices_left-- == 0) return Delivery::TimedOut;
    pollfd ready{descriptor, POLLOUT, 0};
    poll(&ready, 1, kPrinterSliceMilliseconds);
    if (host.endRequested()) return Delivery::Abandoned;
  }
  return Delivery::Written;
}

// The error that ends the program, for the one who reads standard error:
// which printer was tried, what went wrong, and the setting that names it.
RuntimeError PrinterFailure(const std::string& path, bool named, const std::string& what) {
  const std::string setting = kPrinterSetting;
  if (named) return RuntimeError("the printer " + path + ", named by " + setting + ", " + what);
  return RuntimeError("the printer " + path + " " + what + "; " + setting + " names another");
}

std::string BecauseOf(int error) {
  return std::string(" (") + std::strerror(error) + ")";
}

}  // namespace

std::optional<ProgramResult> Host::runProgram(const std::vector<std::string>& arguments) {
  // As system(3): a Ctrl+C meanwhile is the program's alone.
  InterruptsIgnored interrupts_ignored;
  ErrorOutputTap error_output;
  OutsideProgramOptions options;
  options.error_output = error_output.programEnd();
  const std::optional<pid_t> child = StartOutsideProgram(arguments, options);
  error_output.started();
  if (!child) return std::nullopt;
  int status = 0;
  while (waitpid(*child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return ProgramResult{ShellStatus(status), error_output.lastLines()};
}

void Host::printLine(const std::string& line) {
  // A named printer may be a file, created on first use; the default device
  // is never created.
  const char* setting = std::getenv(kPrinterSetting);
  const bool named = setting != nullptr && *setting != '\0';
  const std::string path = named ? setting : kDefaultPrinter;
  // Without O_NONBLOCK a FIFO with no reader, or a port that is not ready,
  // would keep open() waiting for ever.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (named ? O_CREAT : 0);
  int descriptor = open(path.c_str(), flags, 0644);
  if (descriptor < 0) throw PrinterFailure(path, named, "cannot be opened" + BecauseOf(errno));
  const Delivery delivery = WriteWithin(descriptor, line + "\r\n", *this);
  const int write_error = errno;
  const bool closed = close(descriptor) == 0;
  const int close_error = errno;
  // An end asked for while waiting is the next wait's to act on; the line
  // is then not an error of the program.
  if (delivery == Delivery::Abandoned) return;
  if (delivery == Delivery::TimedOut) {
    throw PrinterFailure(path, named,
                         "took nothing within " +
                             std::to_string(kPrinterWaitSlices * kPrinterSliceMilliseconds / 1000) +
                             " seconds");
  }
  if (delivery == Delivery::Refused) {
    throw PrinterFailure(path, named, "cannot be written" + BecauseOf(write_error));
  }
  if (!closed) throw PrinterFailure(path, named, "cannot be written" + BecauseOf(close_error));
}

}  // namespace duvo
