// The hosts that can run the machine, and the program's start from the
// command line. Nothing here names the libraries behind the hosts.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/hosts/shared/monitor_look.h"
#include "platform/hosts/shared/speaker_model.h"

namespace duvo {

// How the speaker sounds, on the sound card and in a recording.
struct SoundOptions {
  SpeakerSound speaker = SpeakerSound::Model;
  std::string record_audio_path;  // WAV file of what the speaker plays, or empty
  bool record_square = false;     // the recording holds the bare square wave
  SpeakerSound recorded() const { return record_square ? SpeakerSound::Square : speaker; }
};

// How the window and the terminal hosts run.
struct HostOptions : SoundOptions {
  int scale = 0;  // the window's; 0: fit the desktop
  bool fullscreen = false;
  bool mute = false;
  Look look = Look::Sharp;        // the window's
  std::string capture_directory;  // the window's screenshots go here; empty: the current folder
};

// Nothing when no display (or no window system) is available.
std::unique_ptr<Host> MakeWindowHost(const HostOptions& options);

// Nothing when standard input and output are not a terminal.
std::unique_ptr<Host> MakeTerminalHost(const HostOptions& options);

// The web page's host; exists only in the WebAssembly build.
std::unique_ptr<Host> MakeBrowserHost();

struct HeadlessOptions : SoundOptions {
  std::optional<LocalTime>
      start_time;                      // wall clock at virtual time 0; default: the real local time
  std::string script_name = "script";  // used in messages about the script
  Look look = Look::Sharp;             // of a screenshot with a window's size
};

// A host with no display and a virtual clock, driven by a script (one command
// a line: wait S, key NAME, press NAME, release NAME, type TEXT, screenshot
// FILE [WIDTHxHEIGHT], text FILE). Throws std::invalid_argument naming the
// line of the first command it refuses.
std::unique_ptr<Host> MakeHeadlessHost(const std::string& script_text,
                                       const HeadlessOptions& options);

// What --help and --version say of the program itself, beside the options
// and statuses that the hosts have. Each text is whole lines, already
// indented.
struct ProgramDescription {
  std::string summary;        // what the program is, after the usage line
  std::string settings;       // the program's own environment settings
  std::string files;          // the files it reads, and where it looks for them
  std::string exit_statuses;  // the statuses the program itself ends with
  std::string fault_report;   // where to report faults: the last lines of --help
  std::string copyright;      // after the version: copyright, licence, warranty
};

// Parses the command line, chooses a host and runs program on it. Returns the
// process's exit status.
int Launch(int argc, char** argv, const std::function<void()>& program,
           const ProgramDescription& description = {});

}  // namespace duvo
