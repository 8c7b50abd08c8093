#include "shell/launcher.h"

#include <array>
#include <string>
#include <vector>

#include "platform/console.h"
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

// The platform runs the DUVO_EMULATOR setting in its place.
constexpr const char* kEmulatorProgram = "BRMSX.EXE";
constexpr double kKeyWaitSeconds = 20000;

}  // namespace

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
  std::vector<std::string> command{kEmulatorProgram};
  if (!RomName.empty()) command.push_back(RomName);
  RunProgram(command);
  SetColors(0, 0);
}

}  // namespace duvo
