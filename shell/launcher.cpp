#include "shell/launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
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
  MoveCursor(21, 2);
  WriteText("Press any key to play ", End::None);
  WriteText(RomName, End::None);
  WriteText(" ...");
  WaitSeconds(kKeyWaitSeconds);
  // The name is one argument, never parsed by a shell; an empty name adds none.
  const EmulatorChoice emulator = ChooseEmulator(RomName);
  if (emulator.built_in) {
    RunBuiltInMachine(RomName);
  } else {
    RunProgram(emulator.command);
  }
  SetColors(0, 0);
}

}  // namespace duvo
