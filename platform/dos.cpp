// Outside programs, memory figures, the printer and the program's end.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/internal/machine.h"
#include "platform/internal/pc_text.h"
#include "platform/internal/waiting.h"

namespace duvo {
namespace {

constexpr double kMaxMemoryFigure = 2147483647.0;  // what a 32-bit figure holds

double AvailableSystemBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  double kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes >> unit) {
    if (key == "MemAvailable:") return kilobytes * 1024.0;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0 ? static_cast<double>(pages) * static_cast<double>(page_size)
                                    : 0.0;
}

}  // namespace

std::optional<ProgramResult> RunProgram(const std::vector<std::string>& command) {
  if (command.empty()) return std::nullopt;
  // An empty word is no argument, as it would be on a typed command line.
  std::vector<std::string> arguments{command.front()};
  std::copy_if(command.begin() + 1, command.end(), std::back_inserter(arguments),
               [](const std::string& word) { return !word.empty(); });

  PresentIfChanged();
  std::optional<ProgramResult> result = CurrentHost().runProgram(arguments);
  if (!result) {
    WriteText("Bad command or file name", End::Newline);
    // Whoever comes next redraws at once: the message stays until a key,
    // which stays for them, as a panel's closing key does.
    WaitSeconds(0);
    return std::nullopt;
  }
  for (std::string& line : result->error_lines) line = NameOnScreen(line);
  return result;
}

double FreeMemory(int kind) {
#ifdef __EMSCRIPTEN__
  // The web build's C library has only the older call.
  double heap_free = static_cast<double>(mallinfo().fordblks);
#else
  double heap_free = static_cast<double>(mallinfo2().fordblks);
#endif
  double figure = kind == -1 ? AvailableSystemBytes() + heap_free : heap_free;
  return std::min(figure, kMaxMemoryFigure);
}

void WritePrinterLine(std::string_view text) {
  // What the program said before printing stays on view while the printer
  // takes its time, and when it fails.
  PresentIfChanged();
  CurrentHost().printLine(std::string(text));
}

void EndProgram(int exit_status, std::string error_text) {
  throw ProgramEnd{exit_status, std::move(error_text)};
}

}  // namespace duvo
