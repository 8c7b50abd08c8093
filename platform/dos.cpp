// Outside programs, memory figures, the printer and the program's end.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/internal/machine.h"
#include "platform/internal/waiting.h"

namespace duvo {
namespace {

constexpr std::size_t kMaxCommandLength = 124;
constexpr double kMaxMemoryFigure = 2147483647.0;  // what a 32-bit figure holds

// The outside emulator is asked for by this name, as on the machine the
// program was written for.
constexpr std::string_view kEmulatorName = "BRMSX.EXE";
constexpr std::string_view kDefaultEmulator = "./BRMSX.EXE";

// A command line split into words at blanks; double quotes group blanks
// into a word and are dropped. No shell sees it.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (char character : line) {
    if (character == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (character == ' ' && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += character;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::vector<std::string> EmulatorCommand() {
  const char* setting = std::getenv("DUVO_EMULATOR");
  std::vector<std::string> words = SplitWords(setting ? setting : "");
  if (words.empty()) words.emplace_back(kDefaultEmulator);
  return words;
}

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

void RunProgram(const std::vector<std::string>& command) {
  std::string joined;
  for (const std::string& word : command) {
    if (&word != &command.front()) joined += ' ';
    joined += word;
  }
  if (joined.size() > kMaxCommandLength) throw RuntimeError("Illegal function call");
  if (command.empty()) return;

  std::vector<std::string> arguments =
      command.front() == kEmulatorName ? EmulatorCommand() : std::vector{command.front()};
  // An empty word is no argument, as it would be on a typed command line.
  std::copy_if(command.begin() + 1, command.end(), std::back_inserter(arguments),
               [](const std::string& word) { return !word.empty(); });

  PresentIfChanged();
  if (!CurrentHost().runProgram(arguments)) WriteText("Bad command or file name", End::Newline);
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
  CurrentHost().printLine(std::string(text));
}

void EndProgram(int exit_status, std::string error_text) {
  throw ProgramEnd{exit_status, std::move(error_text)};
}

}  // namespace duvo
