#include "shell/farewell.h"

#include <array>
#include <string_view>

#include "platform/console.h"
#include "platform/graphics.h"
#include "shell/shell_data.h"

namespace duvo {

namespace {

// Each letter drawn with itself, 7 columns and 2 blanks apiece.
constexpr std::array<std::string_view, 5> kLogo{{
    "DDDDDD   UU   UU  VV   VV   OOOOO   ",
    "DD   DD  UU   UU  VV   VV  OO   OO  ",
    "DD   DD  UU   UU   VV VV   OO   OO  ",
    "DD   DD  UU   UU    VVV    OO   OO  ",
    "DDDDDD    UUUUU      V      OOOOO   ",
}};

constexpr bool LogoIs36Wide() {
  for (auto line : kLogo) {
    if (line.size() != 36) return false;
  }
  return true;
}
static_assert(LogoIs36Wide());

}  // namespace

void FarewellScreen() {
  ShowSoftKeyLine(false);
  SetScreenMode(0);
  SetColors(7);
  ClearScreen();
  WriteText("Duvo - ", End::None);
  WriteText(VersionText);
  SetColors(12);
  for (auto line : kLogo) WriteText(line);
  SetColors(7);
  WriteText("Programmed by Ka-V3nd.");
  WriteText(kMakerEmail);
  WaitSeconds(0);
  EndProgram(0);
}

}  // namespace duvo
