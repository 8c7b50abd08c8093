// A small program on the terminal host for the tmux tests: it shows what the
// test asks for and reports the keys it receives.
//   keys [PID_FILE]          row 2 shows each key's character and scan code; q ends
//   text MODE ROW COLUMN FOREGROUND BACKGROUND|- TEXT   the text, then a key ends
//   lines                    a horizontal and a vertical line and a word, in mode 9
//   frames COUNT             a ball moving over a court in mode 13, after a first key
//   run COMMAND              "before", the command through the shell, "after" with its
//                            status and last line on standard error, a key ends
//   bell                     after a first key the bell, then "rung", a key ends
//   fail                     a key, then the run-time error
//   machine ROM              the built-in machine plays ROM until F12, then "back", a key ends
//   machine-keys             a blank picture of the machine's kind, "shown" in events.txt,
//                            then each event it gets with its time a line of it, until F12;
//                            then "back", a key ends
// Each writes its process id to probe.pid in the current folder.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/hosts/hosts.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/machine.h"
#include "platform/internal/screen.h"

namespace {

void ReportKeys(const std::vector<std::string>& arguments) {
  if (arguments.size() > 1) std::ofstream(arguments[1]) << getpid() << "\n";
  duvo::Host& host = duvo::CurrentHost();
  duvo::WriteText("ready");
  for (int count = 1;; ++count) {
    host.present(duvo::CurrentScreen());
    std::optional<duvo::InputEvent> event;
    while (!(event = host.waitForInput(duvo::kForever))) {
    }
    if (event->kind != duvo::InputEvent::Kind::Key) continue;
    duvo::MoveCursor(2, 1);
    duvo::WriteText("key " + std::to_string(count) + ": " + std::to_string(event->character) + " " +
                        std::to_string(event->scan_code) + "     ",
                    duvo::End::None);
    if (event->character == 'q') return;
  }
}

void ShowText(const std::vector<std::string>& arguments) {
  duvo::SetScreenMode(std::stoi(arguments.at(1)));
  duvo::MoveCursor(std::stoi(arguments.at(2)), std::stoi(arguments.at(3)));
  if (arguments.at(5) == "-") {
    duvo::SetColors(std::stoi(arguments.at(4)));
  } else {
    duvo::SetColors(std::stoi(arguments.at(4)), std::stoi(arguments.at(5)));
  }
  duvo::WriteText(arguments.at(6), duvo::End::None);
  duvo::WaitSeconds(0);
}

void ShowLines() {
  duvo::SetScreenMode(9);
  duvo::DrawLine(0, 100, 639, 100, 15, duvo::LineKind::Line);
  duvo::DrawLine(320, 150, 320, 349, 14, duvo::LineKind::Line);
  duvo::MoveCursor(2, 2);
  duvo::WriteText("TEXT", duvo::End::None);
  duvo::WaitSeconds(0);
}

void MoveBall(int count) {
  duvo::SetScreenMode(13);
  duvo::DrawLine(0, 0, 319, 199, 15, duvo::LineKind::BoxOutline);
  duvo::MoveCursor(1, 2);
  duvo::WriteText("set", duvo::End::None);
  duvo::WaitSeconds(0);
  duvo::PollKey();
  int x = 20, y = 20, step_x = 10, step_y = 10;
  for (int frame = 0; frame < count; ++frame) {
    duvo::DrawLine(x, y, x + 10, y + 10, 0, duvo::LineKind::FilledBox);
    if (x + step_x < 10 || x + step_x > 300) step_x = -step_x;
    if (y + step_y < 10 || y + step_y > 180) step_y = -step_y;
    x += step_x;
    y += step_y;
    duvo::DrawLine(x, y, x + 10, y + 10, 15, duvo::LineKind::FilledBox);
    duvo::WaitSeconds(0.02);
  }
  duvo::MoveCursor(1, 2);
  duvo::WriteText("end", duvo::End::None);
  duvo::WaitSeconds(0);
}

void WaitForKeyAfter(const std::string& text) {
  duvo::WriteText(text);
  duvo::WaitSeconds(0);
}

const char* KindName(duvo::InputEvent::Kind kind) {
  switch (kind) {
    case duvo::InputEvent::Kind::Key:
      return "key";
    case duvo::InputEvent::Kind::Modifier:
      return "modifier";
    case duvo::InputEvent::Kind::Press:
      return "press";
    case duvo::InputEvent::Kind::Release:
      return "release";
    case duvo::InputEvent::Kind::Close:
      return "close";
  }
  return "?";
}

void LogMachineKeys() {
  duvo::Screen picture;
  picture.mode = duvo::kMachinePictureMode;
  picture.width = duvo::kMachinePictureWidth;
  picture.height = duvo::kMachinePictureHeight;
  picture.columns = picture.rows = 0;
  picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 4);
  picture.generation = duvo::CurrentScreen().generation + 1;
  duvo::Host& host = duvo::CurrentHost();
  host.present(picture);
  std::FILE* log = std::fopen("events.txt", "w");
  std::fprintf(log, "shown\n");
  std::fflush(log);
  for (;;) {
    const std::optional<duvo::InputEvent> event = host.waitForInput(duvo::kForever);
    if (!event) continue;
    std::fprintf(log, "%.4f %s %d %d\n", host.now(), KindName(event->kind), event->character,
                 event->scan_code);
    std::fflush(log);
    if (event->kind == duvo::InputEvent::Kind::Key && event->scan_code == duvo::kScanF12) break;
  }
  std::fclose(log);
  host.present(duvo::CurrentScreen());
  WaitForKeyAfter("back");
}

void RunOutside(const std::string& command) {
  duvo::WriteText("before");
  duvo::CurrentHost().present(duvo::CurrentScreen());
  const auto result = duvo::CurrentHost().runProgram({"sh", "-c", command});
  std::string after = "after " + (result ? std::to_string(result->status) : std::string("none"));
  if (result && !result->error_lines.empty()) after += ": " + result->error_lines.back();
  duvo::WriteText(after);
  duvo::WaitSeconds(0);
}

void Run(const std::vector<std::string>& arguments) {
  const std::string what = arguments.empty() ? "" : arguments[0];
  if (what == "keys") return ReportKeys(arguments);
  if (what == "text") return ShowText(arguments);
  if (what == "lines") return ShowLines();
  if (what == "frames") return MoveBall(std::stoi(arguments.at(1)));
  if (what == "run") return RunOutside(arguments.at(1));
  if (what == "bell") {
    duvo::WriteText("ready");
    duvo::WaitSeconds(0);
    duvo::PollKey();
    duvo::Beep();
    duvo::WriteText("rung");
    duvo::WaitSeconds(0);
    return;
  }
  if (what == "machine") {
    duvo::RunBuiltInMachine(arguments.at(1));
    return WaitForKeyAfter("back");
  }
  if (what == "machine-keys") return LogMachineKeys();
  if (what == "fail") {
    duvo::WriteText("failing");
    duvo::WaitSeconds(0);
    throw duvo::RuntimeError("Probe failure");
  }
  throw duvo::RuntimeError("unknown probe " + what);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::ofstream("probe.pid") << getpid() << "\n";
  auto host = duvo::MakeTerminalHost({});
  if (!host) {
    std::cerr << "terminal_probe: not a terminal\n";
    return 2;
  }
  return duvo::RunOnHost(*host, [&] { Run(arguments); });
}
