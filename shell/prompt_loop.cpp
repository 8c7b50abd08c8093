#include "shell/prompt_loop.h"

#include <algorithm>
#include <array>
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

struct Command {
  std::array<std::string_view, 4> words;  // every accepted spelling; the rest empty
  void (*run)();
};

// Tested in this order; a word matches only byte for byte, whole line.
constexpr std::array<Command, 12> kCommands{{
    {{"Help", "HELP"}, HelpPanel},
    {{"Dir", "DIR"}, DirectoryListing},
    {{"Info", "INFO"}, InfoPanel},
    {{"About", "ABOUT"}, AboutPanel},
    {{"Blink", "CLS"}, Blink},
    {{"Emu", "EMU"}, EmulationInfoPanel},
    {{"Start", "START"}, StartEmulation},
    {{"Mem", "MEM"}, MemoryFigures},
    {{"Roms", "ROMS"}, RomListing},
    {{"Play", "PLAY"}, Launcher},
    {{"q1v8ka"}, PongGame},
    {{"Quit", "QUIT", "exit", "EXIT"}, FarewellScreen},
}};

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
