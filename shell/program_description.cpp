#include "shell/program_description.h"

#include <string>

#include "shell/shell_data.h"
#include "shell/splash_file.h"

namespace duvo {

namespace {

constexpr const char* kSummary =
    "A full-screen shell of screens, sounds and canned answers that presents\n"
    "itself as an MSX emulator. Its listings show the current folder.\n";

constexpr const char* kSettings =
    "  DUVO_EMULATOR   the outside emulator that Play starts, as a command line\n"
    "                  to which the ROM name is added, or built-in for the MSX\n"
    "                  machine built into Duvo (default ./BRMSX.EXE; else\n"
    "                  openmsx -machine C-BIOS_MSX1 -cart when it is on the PATH\n"
    "                  and there is a display; else the built-in machine)\n";

constexpr const char* kExitStatuses =
    "  0       the farewell screen ended the program, or its window was closed\n"
    "  1       a run-time error (\"An error has occured...\"), or a missing or\n"
    "          refused splash picture\n";

constexpr const char* kCopyright =
    "Copyright (C) 2026 The Duvo developers.\n"
    "Duvo is free software under the MIT licence: you may use, copy, change and\n"
    "hand it on, provided the copyright and licence notice go with it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

ProgramDescription DuvoDescription() {
  std::string files = "  " + std::string(kSplashFileName) +
                      ", the splash picture (a GIF87a file), is looked for in:\n";
  const auto folders = SplashFolders(RunningExecutable());
  files += "    the current folder\n";
  for (auto folder = folders.begin() + 1; folder != folders.end(); ++folder) {
    files += "    " + folder->string() + "\n";
  }
  files += "  in this order; the first that holds it is used.\n";
  const std::string fault_report = "Report faults to <" + std::string(kMakerEmail) +
                                   ">.\nDuvo's home page: <" + std::string(kMakerWeb) + ">.\n";
  return {kSummary, kSettings, files, kExitStatuses, fault_report, kCopyright};
}

}  // namespace duvo
