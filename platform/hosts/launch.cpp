// The command line: which host runs the program, and with what options.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/headless/script_file.h"
#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/capture_file.h"
#include "platform/hosts/shared/write_all.h"
#include "platform/internal/machine.h"
#include "platform/internal/msx_files.h"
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

// What --help says after the list of options.
constexpr std::string_view kOptionNotes =
    "\n"
    "Without --terminal or --headless Duvo opens a window when there is a\n"
    "display, and runs in the terminal otherwise. In the window Ctrl+F5 saves\n"
    "a screenshot at the mode's own size (duvo-0001.png, ...), Ctrl+Shift+F5\n"
    "one as the window shows it, Ctrl+F9 switches the look (VGA, sharp),\n"
    "Ctrl+F8 mutes and unmutes, Alt+Pause or Ctrl+F11 pauses and goes on. A\n"
    "file dropped on the window is copied into the current folder.\n"
    "\n"
    "The built-in MSX machine (Play, see DUVO_EMULATOR) has the PC's keys at\n"
    "their places: letters, digits and signs where a US keyboard has them, the\n"
    "key left of Z the accent key, Enter RETURN, Backspace BS, Alt GRAPH,\n"
    "AltGr CODE, Caps Lock CAPS, F1-F5 F1-F5 (Shift gives F6-F10), Home HOME,\n"
    "Insert INS, Delete DEL, End or Pause STOP, Page Up SELECT. F12 leaves it.\n"
    "In the terminal a key counts as held until 0.1 s after its last press or\n"
    "repeat, and a terminal that speaks the kitty keyboard protocol (kitty,\n"
    "foot, WezTerm, ghostty, Alacritty, ...) is asked for key releases while\n"
    "the machine runs, and set back as it was when it ends.\n"
    "\n"
    "A script has one command a line: wait S, key NAME (pressed and released),\n"
    "press NAME, release NAME, type TEXT, screenshot FILE.png [WIDTHxHEIGHT]\n"
    "(with a size: as a window that size shows it, in the --look), text\n"
    "FILE.txt; lines starting with # are ignored.\n";

// The settings and statuses that belong to the machine and its hosts.
std::string MachineSettings() {
  return "  DUVO_CBIOS      the folder of C-BIOS's MSX1 ROMs (cbios_main_msx1.rom,\n"
         "                  cbios_logo_msx1.rom) for the built-in MSX machine\n"
         "                  (default " +
         DefaultCbiosFolder().string() +
         ")\n"
         "  DUVO_PRINTER    the device or file that printed lines go to\n"
         "                  (default /dev/lp0; a file is created when missing)\n";
}

constexpr std::string_view kHostExitStatuses =
    "  2       a usage error, a write error on standard output, no display and\n"
    "          no terminal to run in, or a screenshot, text dump or recording that\n"
    "          could not be written\n"
    "  3       headless: the program still ran 60 seconds after the script's\n"
    "          last line\n"
    "  128+N   ended by signal N, as a shell reports it (129 for SIGHUP, 130\n"
    "          for Ctrl+C, 143 for SIGTERM), in the window as in the terminal\n";

constexpr std::string_view kTryHelp = "Try 'duvo --help' for more information.\n";

// When no host was asked for and none of those tried can run.
constexpr std::string_view kNowhereToRun = "no display and no terminal to run in";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A right command line that cannot run (nowhere to show the program, a
// recording that could not be written): also status 2, but the help would
// not help.
struct NowhereToRun : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct HostChoice;

struct CommandLine {
  const HostChoice* host = nullptr;  // the host asked for; none: the first that can run
  bool help = false;
  bool version = false;
  std::string script_path;
  HostOptions host_options;
  std::vector<std::string_view> given;  // the options given, by name
};

bool DisplayMayExist() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::unique_ptr<Host> WindowIfDisplay(const CommandLine& line) {
  return DisplayMayExist() ? MakeWindowHost(line.host_options) : nullptr;
}

std::unique_ptr<Host> TerminalIfAttached(const CommandLine& line) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  return MakeTerminalHost(line.host_options);
}

std::unique_ptr<Host> ScriptedHost(const CommandLine& line) {
  std::string text;
  try {
    text = ReadScriptFile(line.script_path);
  } catch (const std::runtime_error& refused) {
    throw UsageError(refused.what());
  }
  HeadlessOptions options;
  static_cast<SoundOptions&>(options) = line.host_options;
  options.look = line.host_options.look;
  options.script_name = line.script_path;
  try {
    return MakeHeadlessHost(text, options);
  } catch (const std::invalid_argument& refused) {
    throw UsageError(refused.what());
  }
}

// The hosts the command line chooses from, as a driver table holds them.
struct HostChoice {
  std::string_view option;  // the option that asks for it; empty: none
  bool tried_unasked;       // tried, in the table's order, when no host is asked for
  std::string_view needs;   // an option it cannot run without
  // Nothing when it cannot run here (no display, no terminal).
  std::unique_ptr<Host> (*make)(const CommandLine& line);
  std::string_view cannot_run;  // said when it was asked for and cannot run
};

constexpr std::array<HostChoice, 3> kHosts{{
    {"", true, "", WindowIfDisplay, ""},
    {"--terminal", true, "", TerminalIfAttached, "no terminal to run in"},
    {"--headless", false, "--script", ScriptedHost, ""},
}};

void AskForHost(CommandLine& line, std::string_view option) {
  for (const HostChoice& host : kHosts) {
    if (host.option != option) continue;
    if (line.host != nullptr && line.host != &host) {
      throw UsageError(std::string(line.host->option) + " and " + std::string(option) +
                       " exclude each other");
    }
    line.host = &host;
  }
}

void TakeScale(CommandLine& line, std::string value) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc{} || end != value.data() + value.size() || number < 1 || number > 16) {
    throw UsageError("--scale needs a whole number from 1 to 16");
  }
  line.host_options.scale = number;
}

void TakeLook(CommandLine& line, std::string value) {
  const auto look = LookNamed(value);
  if (!look) throw UsageError("--look needs vga or sharp");
  line.host_options.look = *look;
}

void TakeSpeaker(CommandLine& line, std::string value) {
  const auto sound = SpeakerSoundNamed(value);
  if (!sound) throw UsageError("--speaker needs model or square");
  line.host_options.speaker = *sound;
}

// The command line's options, in the order --help lists them.
struct Option {
  std::string_view name;
  std::string_view value;     // what it takes, as --help names it; empty: no value
  std::string_view shown;     // as --help lists it; empty: not listed on its own
  std::string_view help;      // its lines in --help
  std::string_view only_for;  // the option of the one host it is for, if any
  void (*take)(CommandLine& line, std::string value);
};

constexpr std::array<Option, 14> kOptions{{
    {"--terminal", "", "--terminal", "run in this text terminal", "",
     [](CommandLine& line, std::string) { AskForHost(line, "--terminal"); }},
    {"--scale", "N", "--scale N",
     "window of N times 640x480, N from 1 to 16\n(default: fit the desktop)", "", TakeScale},
    {"--fullscreen", "", "--fullscreen", "start in full screen (Alt+Enter toggles it)", "",
     [](CommandLine& line, std::string) { line.host_options.fullscreen = true; }},
    {"--look", "vga|sharp", "--look=vga|sharp",
     "the window's picture: as a VGA monitor showed it\n(scan lines, glow, phosphor), or sharp "
     "square\npixels (the default); Ctrl+F9 switches",
     "", TakeLook},
    {"--mute", "", "--mute", "play no sound", "",
     [](CommandLine& line, std::string) { line.host_options.mute = true; }},
    {"--speaker", "model|square", "--speaker=model|square",
     "the speaker's sound: through a model of its cone\nand case (the default), or the bare square "
     "wave",
     "", TakeSpeaker},
    {"--record-audio", "FILE.wav", "--record-audio FILE.wav",
     "write what the speaker (as heard) and the built-in\nmachine play to a WAV file, as they play",
     "",
     [](CommandLine& line, std::string value) {
       line.host_options.record_audio_path = std::move(value);
     }},
    {"--record-square", "", "--record-square", "record the bare square wave, not what is heard", "",
     [](CommandLine& line, std::string) { line.host_options.record_square = true; }},
    {"--capture-dir", "DIR", "--capture-dir DIR",
     "where Ctrl+F5 saves screenshots of the window\n(default: the current folder)", "",
     [](CommandLine& line, std::string value) {
       line.host_options.capture_directory = std::move(value);
     }},
    {"--headless", "", "--headless --script FILE", "run without a display, driven by a script", "",
     [](CommandLine& line, std::string) { AskForHost(line, "--headless"); }},
    {"--script", "FILE", "", "", "--headless",
     [](CommandLine& line, std::string value) { line.script_path = std::move(value); }},
    {"--help", "", "-h, --help", "show this help and end", "",
     [](CommandLine& line, std::string) { line.help = true; }},
    {"-h", "", "", "", "", [](CommandLine& line, std::string) { line.help = true; }},
    {"--version", "", "--version", "show the version and end", "",
     [](CommandLine& line, std::string) { line.version = true; }},
}};

// The name column of the option list, after two blanks.
constexpr std::size_t kOptionColumnWidth = 24;

std::string OptionList() {
  const std::string help_indent(2 + kOptionColumnWidth + 2, ' ');
  std::string text = "Options:\n";
  for (const Option& option : kOptions) {
    if (option.shown.empty()) continue;
    std::string shown(option.shown);
    shown.resize(std::max(shown.size(), kOptionColumnWidth), ' ');
    text += "  " + shown + "  ";
    for (const char character : option.help) {
      text += character;
      if (character == '\n') text += help_indent;
    }
    text += "\n";
  }
  return text;
}

std::string HelpText(const ProgramDescription& description) {
  std::string text(kUsageLine);
  if (!description.summary.empty()) text += description.summary;
  text += "\n";
  text += OptionList();
  text += kOptionNotes;
  text += "\nSettings (environment):\n";
  text += description.settings;
  text += MachineSettings();
  if (!description.files.empty()) text += "\nFiles:\n" + description.files;
  text += "\nExit status:\n";
  text += description.exit_statuses;
  text += kHostExitStatuses;
  if (!description.fault_report.empty()) text += "\n" + description.fault_report;
  return text;
}

std::string VersionText(const ProgramDescription& description) {
  return "duvo " + std::string(kVersion) + "\n" + description.copyright;
}

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

bool Given(const CommandLine& line, std::string_view name) {
  return std::find(line.given.begin(), line.given.end(), name) != line.given.end();
}

// Duvo takes no arguments beside its options.
[[noreturn]] void RefuseOperand(std::string_view operand) {
  throw UsageError("unexpected operand " + std::string(operand));
}

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    if (name == "--") {
      // The end of the options: what follows would be operands.
      if (i + 1 < argc) RefuseOperand(argv[i + 1]);
      break;
    }
    if (!name.starts_with('-') || name == "-") RefuseOperand(name);
    std::optional<std::string> value;
    if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    }
    const Option* option = FindOption(name);
    if (option == nullptr) throw UsageError("unknown option " + std::string(argv[i]));
    if (option->value.empty()) {
      if (value) throw UsageError(std::string(name) + " takes no value");
    } else if (!value) {
      if (i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
      value = argv[++i];
    }
    option->take(line, value.value_or(""));
    line.given.push_back(option->name);
  }
  if (line.host != nullptr && !line.host->needs.empty() && !Given(line, line.host->needs)) {
    const Option* needed = FindOption(line.host->needs);
    throw UsageError(std::string(line.host->option) + " needs " + std::string(needed->name) + " " +
                     std::string(needed->value));
  }
  if (Given(line, "--record-square") && !Given(line, "--record-audio")) {
    throw UsageError("--record-square needs --record-audio FILE.wav");
  }
  for (std::string_view name : line.given) {
    const Option* option = FindOption(name);
    if (!option->only_for.empty() &&
        (line.host == nullptr || line.host->option != option->only_for)) {
      throw UsageError(std::string(name) + " needs " + std::string(option->only_for));
    }
  }
  return line;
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
  if (line.host != nullptr) {
    if (auto host = line.host->make(line)) return host;
    throw NowhereToRun(std::string(line.host->cannot_run));
  }
  for (const HostChoice& choice : kHosts) {
    if (!choice.tried_unasked) continue;
    if (auto host = choice.make(line)) return host;
  }
  throw NowhereToRun(std::string(kNowhereToRun));
}

// An answer on standard output that could not be written whole (a full
// disk, a closed descriptor) is a failure, not an answer.
int Answer(const std::string& text) {
  errno = 0;
  if (WriteAll(STDOUT_FILENO, text)) return 0;
  const int error = errno;
  std::cerr << "duvo: write error on standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : "") << "\n";
  return 2;
}

}  // namespace

int Launch(int argc, char** argv, const std::function<void()>& program,
           const ProgramDescription& description) {
  std::unique_ptr<Host> host;
  try {
    const CommandLine line = ParseCommandLine(argc, argv);
    if (line.help) return Answer(HelpText(description));
    if (line.version) return Answer(VersionText(description));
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
