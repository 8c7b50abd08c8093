#include "shell/startup.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/version.h"
#include "shell/prompt_loop.h"
#include "shell/shell_data.h"
#include "shell/splash_picture.h"

namespace duvo {

namespace {

constexpr int kNextLine = 0;  // the row the cursor is on

struct BootLine {
  int row;
  int column;
  std::string_view text;
  int empty_lines_after;
  double wait_seconds;
};

// The first three grow one progress bar on row 2; the others fall on rows 3-9.
constexpr std::array<BootLine, 10> kBootLines{{
    {2, 1, "Loading Main Code: [....", 0, 1},
    {2, 25, "....", 0, 1},
    {2, 29, ".......]", 0, 1},
    {kNextLine, 1, "Loading Secundary Code", 0, 1},
    {kNextLine, 1, "Loading Addicional GUI", 0, 1},
    {kNextLine, 1, "Loading Keyboard Rotines", 0, 1},
    {kNextLine, 1, "Preparing Screen", 0, 1},
    {kNextLine, 1, "Passing Through Rotines of Engine", 0, 1},
    {kNextLine, 1, "Loading MSX.ROM", 0, 4},
    {kNextLine, 1, "Initializing Emu!", 6, 2},
}};

constexpr std::string_view kBoxEdge =
    "----------------------------------------------------------------------------";
constexpr std::string_view kBoxBlank =
    "-----                                                                  -----";

// A line of the welcome box; the version, when shown, stands between the two parts.
struct WelcomeLine {
  std::string_view text;
  bool version_follows = false;
  std::string_view after_version = {};
};

constexpr std::array<WelcomeLine, 17> kWelcomeBox{{
    {kBoxEdge},
    {"-----                          D u v o                                 -----"},
    {kBoxBlank},
    {kBoxEdge},
    {kBoxBlank},
    {"-----  Welcome to Duvo ", true, "                                            -----"},
    {"-----  This is Duvo written in pure Zorbel. This Emulator is written   -----"},
    {"-----  taking as source all the techinical docs i got from inet. It    -----"},
    {"-----  was hard to translate all those fancy code and tech language    -----"},
    {"-----  to good and fast Zorbel code. But i did it :). This may not be  -----"},
    {"-----  the best MSX emu of the world. But i'm trying to do so.         -----"},
    {"-----  I hope you enjoy it.                                            -----"},
    {kBoxBlank},
    {kBoxEdge},
    {kBoxBlank},
    {kBoxBlank},
    {kBoxEdge},
}};

constexpr bool AllLinesAre76Wide() {
  for (const auto& line : kWelcomeBox) {
    const auto width = line.text.size() + line.after_version.size();
    if (width != (line.version_follows ? 76 - kVersion.size() : 76)) return false;
  }
  return true;
}
static_assert(AllLinesAre76Wide(), "a welcome-box line is not 76 characters wide");

void WriteEmptyLines(int count) {
  for (int i = 0; i < count; ++i) WriteText("");
}

// The name at the left, the version at the right of an 80-column bar.
constexpr std::string_view kTitleName = "Duvo";
constexpr std::size_t kTitleBlanks = 72;
static_assert(kTitleName.size() + kTitleBlanks + kVersion.size() == 80,
              "the title bar is not 80 columns wide");

void WriteTitleBar() {
  ClearScreen();
  SetColors(15, 4);
  WriteText(std::string(kTitleName) + std::string(kTitleBlanks, ' '), End::None);
  WriteText(VersionText);
}

void WriteBootLines() {
  for (const auto& line : kBootLines) {
    if (line.row != kNextLine) MoveCursor(line.row, line.column);
    WriteText(line.text);
    WriteEmptyLines(line.empty_lines_after);
    WaitSeconds(line.wait_seconds);
  }
}

void WriteWelcomeBox() {
  ClearScreen();
  SetColors(10);
  for (const auto& line : kWelcomeBox) {
    if (line.version_follows) {
      WriteText(line.text, End::None);
      WriteText(VersionText, End::None);
      WriteText(line.after_version);
    } else {
      WriteText(line.text);
    }
  }
  WriteEmptyLines(2);
}

void AskUserName() {
  SetColors(11);
  TypedName = ReadLine("Insert Username:", true);
  UserName = TypedName.empty() ? "Anonymous User" : TypedName;
  WriteEmptyLines(1);
  // The raw answer, not UserName, and no blank after the colon.
  WriteText("User:", End::None);
  WriteText(TypedName, End::None);
  WriteText(" logged @ ", End::None);
  WriteText(CurrentTime(), End::None);
  WriteText(" of ", End::None);
  WriteText(CurrentDate());
  WriteText("Instructions : Press F1 get help.");
  WriteText("HAVE FUN!");
  WriteEmptyLines(2);
}

}  // namespace

void StartUp() {
  BindSoftKeys();
  WriteTitleBar();
  SetColors(15, 0);
  WriteEmptyLines(2);
  WriteBootLines();
  ShowSplashPicture();
  WriteWelcomeBox();
  AskUserName();
}

void RunDuvo() {
  try {
    StartUp();
    PromptLoop();
  } catch (const RuntimeError& error) {
    ErrorExit(error.what());
  }
}

}  // namespace duvo
