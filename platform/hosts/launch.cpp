// The command line: which host runs the program, and with what options.
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "platform/hosts/headless/script_file.h"
#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/capture_file.h"
#include "platform/internal/machine.h"
#include "platform/version.h"

namespace duvo {

#ifdef __EMSCRIPTEN__

// A web page has no command line and one host. Its current folder is the
// sample folder built into the page, so the listings show something real.
int Launch(int, char**, const std::function<void()>& program, const ProgramDescription&) {
  std::unique_ptr<Host> host = MakeBrowserHost();
  if (chdir(DUVO_WEB_FOLDER) != 0) {
    std::cerr << "duvo: no folder " DUVO_WEB_FOLDER " in the page\n";
    return 2;
  }
  return RunOnHost(*host, program);
}

#else
namespace {

constexpr std::string_view kUsageLine = "Usage: duvo [OPTION]...\n";

constexpr std::string_view kOptions =
    "Options:\n"
    "  --terminal                run in this text terminal\n"
    "  --scale N                 window of N times 640x480, N from 1 to 16\n"
    "                            (default: fit the desktop)\n"
    "  --fullscreen              start in full screen (Alt+Enter toggles it)\n"
    "  --mute                    play no sound\n"
    "  --record-audio FILE.wav   write what the speaker plays to a WAV file\n"
    "  --capture-dir DIR         where Ctrl+F5 saves screenshots of the window\n"
    "                            (default: the current folder)\n"
    "  --headless --script FILE  run without a display, driven by a script\n"
    "  -h, --help                show this help and end\n"
    "  --version                 show the version and end\n"
    "\n"
    "Without --terminal or --headless Duvo opens a window when there is a\n"
    "display, and runs in the terminal otherwise. In the window Ctrl+F5 saves\n"
    "a screenshot (duvo-0001.png, ...), Ctrl+F8 mutes and unmutes, Alt+Pause\n"
    "or Ctrl+F11 pauses and goes on.\n"
    "\n"
    "A script has one command a line: wait S, key NAME, type TEXT,\n"
    "screenshot FILE.png, text FILE.txt; lines starting with # are ignored.\n";

// The settings and statuses that belong to the machine and its hosts.
constexpr std::string_view kMachineSettings =
    "  DUVO_PRINTER    the device or file that printed lines go to\n"
    "                  (default /dev/lp0; a file is created when missing)\n";

constexpr std::string_view kHostExitStatuses =
    "  2       a usage error, no display and no terminal to run in, or a\n"
    "          screenshot, text dump or recording that could not be written\n"
    "  3       headless: the program still ran 60 s after the script's last line\n"
    "  128+N   ended by signal N\n";

constexpr std::string_view kTryHelp = "Try 'duvo --help' for more information.\n";

std::string HelpText(const ProgramDescription& description) {
  std::string text(kUsageLine);
  if (!description.summary.empty()) text += description.summary;
  text += "\n";
  text += kOptions;
  text += "\nSettings (environment):\n";
  text += description.settings;
  text += kMachineSettings;
  if (!description.files.empty()) text += "\nFiles:\n" + description.files;
  text += "\nExit status:\n";
  text += description.exit_statuses;
  text += kHostExitStatuses;
  return text;
}

struct CommandLine {
  bool headless = false;
  bool terminal = false;
  bool help = false;
  bool version = false;
  std::string script_path;
  HostOptions host_options;
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A right command line that cannot run (nowhere to show the program, a
// recording that could not be written): also status 2, but the help would
// not help.
struct NowhereToRun : std::runtime_error {
  using std::runtime_error::runtime_error;
};

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    std::string value;
    bool has_value = false;
    if (const auto equals = option.find('='); option.starts_with("--") && equals != option.npos) {
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
      has_value = true;
    }
    const auto take_value = [&]() -> std::string {
      if (has_value) return value;
      if (i + 1 >= argc) throw UsageError(std::string(option) + " needs a value");
      return argv[++i];
    };
    const auto no_value = [&] {
      if (has_value) throw UsageError(std::string(option) + " takes no value");
    };

    if (option == "--headless") {
      no_value();
      line.headless = true;
    } else if (option == "--terminal") {
      no_value();
      line.terminal = true;
    } else if (option == "--fullscreen") {
      no_value();
      line.host_options.fullscreen = true;
    } else if (option == "--mute") {
      no_value();
      line.host_options.mute = true;
    } else if (option == "--help" || option == "-h") {
      no_value();
      line.help = true;
    } else if (option == "--version") {
      no_value();
      line.version = true;
    } else if (option == "--script") {
      line.script_path = take_value();
    } else if (option == "--record-audio") {
      line.host_options.record_audio_path = take_value();
    } else if (option == "--capture-dir") {
      line.host_options.capture_directory = take_value();
    } else if (option == "--scale") {
      const std::string scale = take_value();
      int number = 0;
      const auto [end, error] = std::from_chars(scale.data(), scale.data() + scale.size(), number);
      if (error != std::errc{} || end != scale.data() + scale.size() || number < 1 || number > 16) {
        throw UsageError("--scale needs a whole number from 1 to 16");
      }
      line.host_options.scale = number;
    } else {
      throw UsageError("unknown option " + std::string(argv[i]));
    }
  }
  if (line.headless && line.terminal)
    throw UsageError("--headless and --terminal exclude each other");
  if (line.headless && line.script_path.empty()) throw UsageError("--headless needs --script FILE");
  if (!line.headless && !line.script_path.empty()) throw UsageError("--script needs --headless");
  return line;
}

std::unique_ptr<Host> MakeScriptedHost(const CommandLine& line) {
  std::string text;
  try {
    text = ReadScriptFile(line.script_path);
  } catch (const std::runtime_error& refused) {
    throw UsageError(refused.what());
  }
  HeadlessOptions options;
  options.record_audio_path = line.host_options.record_audio_path;
  options.script_name = line.script_path;
  try {
    return MakeHeadlessHost(text, options);
  } catch (const std::invalid_argument& refused) {
    throw UsageError(refused.what());
  }
}

bool DisplayMayExist() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::unique_ptr<Host> ChooseHost(const CommandLine& line) {
  // Better refused now than found out after the whole run.
  if (!line.host_options.record_audio_path.empty()) {
    try {
      CheckCaptureTarget(line.host_options.record_audio_path);
    } catch (const std::runtime_error& refused) {
      throw NowhereToRun(refused.what());
    }
  }
  if (line.headless) return MakeScriptedHost(line);
  if (line.terminal) {
    auto host = MakeTerminalHost(line.host_options);
    if (!host) throw NowhereToRun("no terminal to run in");
    return host;
  }
  if (DisplayMayExist()) {
    if (auto host = MakeWindowHost(line.host_options)) return host;
  }
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    if (auto host = MakeTerminalHost(line.host_options)) return host;
  }
  throw NowhereToRun("no display and no terminal to run in");
}

}  // namespace

int Launch(int argc, char** argv, const std::function<void()>& program,
           const ProgramDescription& description) {
  std::unique_ptr<Host> host;
  try {
    const CommandLine line = ParseCommandLine(argc, argv);
    if (line.help) {
      std::cout << HelpText(description);
      return 0;
    }
    if (line.version) {
      std::cout << "duvo " << kVersion << "\n";
      return 0;
    }
    host = ChooseHost(line);
  } catch (const UsageError& error) {
    std::cerr << "duvo: " << error.what() << "\n" << kTryHelp;
    return 2;
  } catch (const NowhereToRun& error) {
    std::cerr << "duvo: " << error.what() << "\n";
    return 2;
  }
  return RunOnHost(*host, program);
}

#endif  // __EMSCRIPTEN__

}  // namespace duvo
