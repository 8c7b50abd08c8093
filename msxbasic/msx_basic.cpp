#include "msxbasic/msx_basic.h"

#include <array>
#include <string_view>

#include "platform/console.h"
#include "platform/graphics.h"

namespace duvo {
namespace {

enum class Reaction {
  Colour,   // foreground only; the background and the text on screen stay
  Bell,     // Beep
  Tone,     // a 37 Hz tone of 50 ticks that plays on while the prompt returns
  Message,  // one line below the typed one
  Printer,  // the message, then the matched word to the printer
  Clear,    // ClearScreen, keeping the colour
  Leave,    // the closing sequence
};

struct Word {
  std::string_view lower_form;  // for "Quit" the mixed-case form
  std::string_view upper_form;
  Reaction reaction;
  int colour = 0;
  std::string_view message = {};
};

// Tested in this order; every form differs, so at most one entry matches.
constexpr std::array<Word, 18> kWordTable{{
    {"color 1", "COLOR 1", Reaction::Colour, 1},
    {"color 2", "COLOR 2", Reaction::Colour, 2},
    {"color 3", "COLOR 3", Reaction::Colour, 3},
    {"color 4", "COLOR 4", Reaction::Colour, 4},
    {"color 5", "COLOR 5", Reaction::Colour, 5},
    {"color 6", "COLOR 6", Reaction::Colour, 6},
    {"color 7", "COLOR 7", Reaction::Colour, 7},
    {"color 0", "COLOR 0", Reaction::Colour, 0},
    {"beep", "BEEP", Reaction::Bell},
    {"sound", "SOUND", Reaction::Tone},
    {"list", "LIST", Reaction::Message, 0, "Syntax Error"},
    {"help", "HELP", Reaction::Message, 0, "No Help Available Here!"},
    {"load", "LOAD", Reaction::Message, 0, "Type Mismatch"},
    {"run", "RUN", Reaction::Message, 0, "Type Mismatch"},
    {"win", "WIN", Reaction::Message, 0, "MICRO$oFT SUCKS!"},
    {"lprint", "LPRINT", Reaction::Printer, 0, "Make sure to have a printer conected!"},
    {"cls", "CLS", Reaction::Clear},
    {"Quit", "QUIT", Reaction::Leave},
}};

constexpr double kBannerSeconds = 4;
constexpr double kToneHz = 37;
constexpr double kToneTicks = 50;

void ShowBanner() {
  ShowSoftKeyLine(false);
  ClearScreen();
  SetScreenMode(8);
  MoveCursor(10, 20);
  WriteText("MSX BASIC");
  MoveCursor(11, 20);
  WriteText("Version 1.0");
  WaitSeconds(kBannerSeconds);  // a key shortens it and stays for the first line
  ClearScreen();
  WriteText("MSX BASIC VERSION 1.0");
  WriteText("M B A S I C          ");
  WriteText("Now is:", End::None);
  WriteText(CurrentTime());
  WriteText("");
}

// Runs the reaction of the entry that matches; false when the line leaves.
bool React(const Word& word) {
  switch (word.reaction) {
    case Reaction::Colour:
      SetColors(word.colour);
      break;
    case Reaction::Bell:
      Beep();
      break;
    case Reaction::Tone:
      PlayTone(kToneHz, kToneTicks);
      break;
    case Reaction::Message:
      WriteText(word.message);
      break;
    case Reaction::Printer:
      WriteText(word.message);
      WritePrinterLine(MsxBasicLine);
      break;
    case Reaction::Clear:
      ClearScreen();
      break;
    case Reaction::Leave:
      return false;
  }
  return true;
}

void CloseScreen() {
  ClearScreen();
  ShowSoftKeyLine(true);
  SetScreenMode(0);
  SetColors(15);
}

}  // namespace

void RunMsxBasic() {
  ShowBanner();
  bool staying = true;
  while (staying) {
    MsxBasicLine = ReadLine(">", false);
    for (const Word& word : kWordTable) {
      if (MsxBasicLine == word.lower_form || MsxBasicLine == word.upper_form) {
        staying = React(word);
      }
    }
  }
  CloseScreen();
}

}  // namespace duvo
