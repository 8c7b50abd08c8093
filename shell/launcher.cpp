#include "shell/launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "shell/panel_rows.h"
#include "shell/shell_data.h"

namespace duvo {

namespace {

constexpr std::array<PanelRow, 7> kLauncherPanel{{
    {"< -------------- BRMSX LAUNCHER --------------- >"},
    {kEmptyRow},
    {"<         TO USE THIS FEATURE YOU MUST HAVE     >"},
    {"<         BRMSX INSTALLED ON THE SAME DIR AS    >"},
    {"<         Duvo!                                 >"},
    {kEmptyRow},
    {kClosingRow},
}};
static_assert(AllRowsBoxed(kLauncherPanel));

constexpr double kKeyWaitSeconds = 20000;

// The outside emulator is asked for by this name, as on the machine the
// program was written for; the DUVO_EMULATOR setting runs in its place.
constexpr std::string_view kEmulatorName = "BRMSX.EXE";
constexpr std::string_view kDefaultEmulator = "./BRMSX.EXE";
constexpr std::size_t kMaxCommandLength = 124;

// With neither, an emulator installed for the whole system, where a display
// can take its window: openMSX with its free MSX1 machine, the ROM as a
// cartridge.
constexpr std::string_view kInstalledEmulator = "openmsx";
constexpr std::array<std::string_view, 3> kInstalledEmulatorWords{kInstalledEmulator, "-machine",
                                                                  "C-BIOS_MSX1"};
constexpr std::string_view kCartridgeOption = "-cart";
// Otherwise the machine built into Duvo; the setting asks for it by this
// word even where another emulator is found.
constexpr std::string_view kBuiltInMachineWord = "built-in";
constexpr std::string_view kNoSuchFile = "File not found - ";

// Where the lines the launcher shows under its panel go: up to the row above
// the soft-key line.
constexpr int kPlayLineRow = 21;
constexpr int kLastNoteRow = 24;
constexpr int kScreenColumns = 80;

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

// Looked up as the program start will look it up: each PATH folder in turn,
// an empty entry being the current folder.
bool OnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  for (std::string_view folders = path;;) {
    const std::size_t colon = folders.find(':');
    const std::string folder(folders.substr(0, colon));
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + std::string(program);
    struct stat status {};
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    if (colon == std::string_view::npos) return false;
    folders.remove_prefix(colon + 1);
  }
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Whether the typed name names a file (not a folder) from the current folder.
bool NamesAFile(const std::string& rom_name) {
  struct stat status {};
  return stat(NameOnDisk(rom_name).c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// Rows under the panel from first_row, on view until a key, which then stays
// for the prompt.
void ShowRowsUntilKey(const std::vector<std::string>& rows, int first_row) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    MoveCursor(first_row + static_cast<int>(i), 1);
    WriteText(rows[i], End::None);
  }
  WaitSeconds(0);
}

std::size_t RowsFrom(int first_row) {
  return static_cast<std::size_t>(std::max(0, kLastNoteRow - first_row + 1));
}

// A line of the launcher's own, run on over the rows as text runs, as far as
// they go.
void ShowUntilKey(const std::string& line, int first_row) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < line.size() && rows.size() < RowsFrom(first_row);
       at += kScreenColumns) {
    rows.push_back(line.substr(at, kScreenColumns));
  }
  ShowRowsUntilKey(rows, first_row);
}

// An outside program's lines, as many as there are rows for (the last ones),
// each short of the last column so that none wraps.
void ShowUntilKey(const std::vector<std::string>& lines, int first_row) {
  const std::size_t rows = RowsFrom(first_row);
  std::vector<std::string> shown;
  for (std::size_t i = lines.size() > rows ? lines.size() - rows : 0; i < lines.size(); ++i) {
    shown.push_back(lines[i].substr(0, kScreenColumns - 1));
  }
  ShowRowsUntilKey(shown, first_row);
}

}  // namespace

EmulatorChoice ChooseEmulator(const std::string& rom_name) {
  std::string command_line(kEmulatorName);
  if (!rom_name.empty()) command_line += " " + rom_name;
  if (command_line.size() > kMaxCommandLength) throw RuntimeError("Illegal function call");

  const char* setting = std::getenv("DUVO_EMULATOR");
  EmulatorChoice choice;
  choice.command = SplitWords(setting ? setting : "");
  if (choice.command.size() == 1 && choice.command.front() == kBuiltInMachineWord) {
    return {true, {}};
  }
  bool installed = false;
  if (choice.command.empty()) {
    if (access(kDefaultEmulator.data(), F_OK) == 0) {
      choice.command.emplace_back(kDefaultEmulator);
    } else if (OnPath(kInstalledEmulator) && HasDisplay()) {
      choice.command.assign(kInstalledEmulatorWords.begin(), kInstalledEmulatorWords.end());
      installed = true;
    } else {
      return {true, {}};
    }
  }
  if (!rom_name.empty() && installed) choice.command.emplace_back(kCartridgeOption);
  if (!rom_name.empty()) choice.command.push_back(NameOnDisk(rom_name));
  return choice;
}

void Launcher() {
  SetColors(15, 0);
  WritePanelRows(kLauncherPanel);
  MoveCursor(16, 2);
  WriteText("Press any key to go on...");
  WaitSeconds(kKeyWaitSeconds);
  MoveCursor(18, 2);
  WriteText("Duvo - BRMSX Launch Feature...");
  MoveCursor(20, 2);
  RomName = ReadLine("Name of the ROM to Play:", false);
  MoveCursor(kPlayLineRow, 2);
  const std::string play_line = "Press any key to play " + RomName + " ...";
  WriteText(play_line);
  // The row after it: it starts in column 2 and may wrap.
  const int next_row = kPlayLineRow + static_cast<int>(1 + play_line.size()) / kScreenColumns + 1;
  WaitSeconds(kKeyWaitSeconds);
  // The name is one argument, never parsed by a shell; an empty name adds none.
  const EmulatorChoice emulator = ChooseEmulator(RomName);
  // As for an emulator that cannot start, each note stays on view until a key.
  if (!RomName.empty() && !NamesAFile(RomName)) {
    ShowUntilKey(std::string(kNoSuchFile) + RomName, next_row);
  } else if (emulator.built_in) {
    if (const std::optional<std::string> problem = RunBuiltInMachine(RomName)) {
      ShowUntilKey(*problem, next_row);
    }
  } else if (const std::optional<ProgramResult> result = RunProgram(emulator.command);
             result && result->status != 0 && !result->error_lines.empty()) {
    ShowUntilKey(result->error_lines, next_row);
  }
  SetColors(0, 0);
}

}  // namespace duvo
