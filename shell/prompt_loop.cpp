#include "shell/prompt_loop.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "msxbasic/msx_basic.h"
#include "platform/console.h"
#include "pong/pong_game.h"
#include "shell/farewell.h"
#include "shell/header_frame.h"
#include "shell/launcher.h"
#include "shell/listings.h"
#include "shell/panels.h"
#include "shell/shell_data.h"

namespace duvo {

namespace {

// Long enough for any display to show the cleared screen at one of its
// refreshes before the next pass draws the header frame again.
constexpr double kBlinkSeconds = 0.05;

// The cleared screen is held on view; a key pressed meanwhile ends the hold
// and stays for the next prompt.
void Blink() {
  ClearScreen();
  WaitSeconds(kBlinkSeconds);
}

// The Start panel's key goes on to the MSX BASIC screen, which returns when
// it is left; the loop then starts its next pass.
void StartEmulation() {
  StartPanel();
  RunMsxBasic();
}

// The function keys as SetSoftKey numbers them.
constexpr int kNoSoftKey = 0;
constexpr int kF12 = 31;

struct Command {
  std::array<std::string_view, 4> words;  // every accepted spelling; the rest empty
  int soft_key;  // the key that types the first word and Enter: 1..10 (F1..F10) or kF12
  void (*run)();
};

// Tested in this order; a word matches only byte for byte, whole line.
constexpr std::array<Command, 12> kCommands{{
    {{"Help", "HELP"}, 1, HelpPanel},
    {{"Dir", "DIR"}, 2, DirectoryListing},
    {{"Info", "INFO"}, 3, InfoPanel},
    {{"About", "ABOUT"}, 5, AboutPanel},
    {{"Blink", "CLS"}, 6, Blink},
    {{"Emu", "EMU"}, 7, EmulationInfoPanel},
    {{"Start", "START"}, 4, StartEmulation},
    {{"Mem", "MEM"}, 8, MemoryFigures},
    {{"Roms", "ROMS"}, 9, RomListing},
    {{"Play", "PLAY"}, kF12, Launcher},
    {{"q1v8ka"}, kNoSoftKey, PongGame},
    {{"Quit", "QUIT", "exit", "EXIT"}, 10, FarewellScreen},
}};

constexpr bool EachSoftKeyTypesOneCommand() {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    for (std::size_t j = i + 1; j < kCommands.size(); ++j) {
      if (kCommands[i].soft_key != kNoSoftKey && kCommands[i].soft_key == kCommands[j].soft_key) {
        return false;
      }
    }
  }
  return true;
}
static_assert(EachSoftKeyTypesOneCommand(), "two commands share a soft key");

const Command* FindCommand(std::string_view line) {
  // An empty line must not match the table's unused (empty) spellings.
  if (line.empty()) return nullptr;
  for (const auto& command : kCommands) {
    // std::find: the web build's C++ library has no std::ranges algorithms.
    if (std::find(command.words.begin(), command.words.end(), line) != command.words.end()) {
      return &command;
    }
  }
  return nullptr;
}

}  // namespace

void BindSoftKeys() {
  for (const auto& command : kCommands) {
    if (command.soft_key != kNoSoftKey) {
      SetSoftKey(command.soft_key, std::string(command.words[0]) + "\r");
    }
  }
}

void PromptLoop() {
  for (;;) {
    SetColors(15, 0);
    DrawHeaderFrame();
    // The prompt and the typing stay invisible: colour 0 on 0.
    SetColors(0, 0);
    MoveCursor(3, 7);
    CommandWord = ReadLine("Duvo >", false);
    if (const Command* command = FindCommand(CommandWord)) command->run();
  }
}

}  // namespace duvo
