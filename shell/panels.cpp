#include "shell/panels.h"

#include <array>
#include <span>

#include "platform/console.h"
#include "shell/panel_rows.h"

namespace duvo {

namespace {

constexpr std::array<PanelRow, 16> kHelpPanel{{
    {"< ---------------  H E L P -------------------- >"},
    {kEmptyRow},
    {"<  F1       - This Help Screen                  >"},
    {"<  F2       - List files on Duvo dir            >"},
    {"<  F10      - Quits Duvo                        >"},
    {"<  F3       - Shows MSX1 Info                   >"},
    {"<  F4       - Start the emulation               >"},
    {"<  F5       - About Duvo                        >"},
    {"<  F6       - Blink screen                      >"},
    {"<  F7       - Info on emulation                 >"},
    {"<  F8       - shows free memory                 >"},
    {"<  F9       - Shows all .ROM Files              >"},
    {"<  F12      - Play the called ROM with BRMSX    >"},
    {"<  ?????    - Play a secret game?               >"},
    {kEmptyRow},
    {kClosingRow},
}};

constexpr std::array<PanelRow, 5> kInfoPanel{{
    {"< -------------- MSX1 - Info ------------------ >"},
    {kEmptyRow},
    {"<        THIS FEATURE IS NOT READY YET          >"},
    {kEmptyRow},
    {kClosingRow},
}};

constexpr std::array<PanelRow, 11> kAboutPanel{{
    {"< -------------- About Duvo ------------------- >"},
    {kEmptyRow},
    {"<  Version      : ", Field::Version, "                          >"},
    {"<  Date         :  29/9/99                      >"},
    {"<  Programed by : Ka-V3nd                       >"},
    {"<  E-mail       : ", Field::MakerEmail},
    {"<  Web          : ", Field::MakerWeb},
    {"<  Comment      : 'Old Computers don't die,     >"},
    {"<                   they just get emulated.'    >"},
    {kEmptyRow},
    {"<  -------------------------------------------- >"},
}};

constexpr std::array<PanelRow, 7> kEmulationInfoPanel{{
    {"< ------------- Emulation Info ---------------- >"},
    {kEmptyRow},
    {"< Please note that Duvo only emulate the MSX    >"},
    {"< turned on WITHOUT any cartriges or disks      >"},
    {"< only emulates the BASIC MSX.                  >"},
    {kEmptyRow},
    {kClosingRow},
}};

constexpr std::array<PanelRow, 7> kStartPanel{{
    {"< ------------ Start Emulation ---------------- >"},
    {kEmptyRow},
    {"<    Get Ready to start!!                       >"},
    {kEmptyRow},
    {"<    Press Any Key to Start...                  >"},
    {kEmptyRow},
    {kClosingRow},
}};

static_assert(AllRowsBoxed(kHelpPanel) && AllRowsBoxed(kInfoPanel) && AllRowsBoxed(kAboutPanel) &&
              AllRowsBoxed(kEmulationInfoPanel) && AllRowsBoxed(kStartPanel));

constexpr double kStartWaitSeconds = 20000;

void ShowPanel(std::span<const PanelRow> rows) {
  SetColors(15, 0);
  WritePanelRows(rows);
  WaitSeconds(0);
  SetColors(0, 0);
}

}  // namespace

void HelpPanel() {
  ShowPanel(kHelpPanel);
}
void InfoPanel() {
  ShowPanel(kInfoPanel);
}
void AboutPanel() {
  ShowPanel(kAboutPanel);
}
void EmulationInfoPanel() {
  ShowPanel(kEmulationInfoPanel);
}

void StartPanel() {
  SetColors(15, 0);
  WritePanelRows(kStartPanel);
  WaitSeconds(kStartWaitSeconds);
}

}  // namespace duvo
