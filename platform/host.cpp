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
#include "platform/internal/write_all.h"

extern char** environ;

namespace duvo {
namespace {

constexpr const char* kDefaultPrinter = "/dev/lp0";

}  // namespace

std::optional<int> Host::runProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // A name with a slash is a path; any other is looked up on the PATH.
  pid_t child = 0;
  const char* program = argv.front();
  int error = std::strchr(program, '/') != nullptr
                  ? posix_spawn(&child, program, nullptr, nullptr, argv.data(), environ)
                  : posix_spawnp(&child, program, nullptr, nullptr, argv.data(), environ);
  if (error != 0) return std::nullopt;

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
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
