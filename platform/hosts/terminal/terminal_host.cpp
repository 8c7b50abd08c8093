// The terminal host: the machine in a text terminal of at least 80x25.
// Text cells stay text, so a user can read and copy them; the pixels around
// them become block and line symbols; keys arrive as the terminal sends
// them. The terminal is given back on every way out, signals included.
// Curses drives the terminal; the speaker plays on the sound card, or rings
// the terminal's bell where there is no card.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/local_time.h"
#include "platform/hosts/shared/pausable_clock.h"
#include "platform/hosts/shared/sound_card.h"
#include "platform/hosts/shared/speaker_output.h"
#include "platform/hosts/shared/write_all.h"
#include "platform/hosts/terminal/cell_frame.h"
#include "platform/hosts/terminal/curses_keys.h"
#include "platform/hosts/terminal/frame_output.h"
#include "platform/hosts/terminal/outside_run.h"
#include "platform/hosts/terminal/symbol_renderer.h"
#include "platform/hosts/terminal/terminal_modes.h"

// Last, and without the macros that would shadow ordinary names.
#define NCURSES_NOMACROS
#include <curses.h>

namespace duvo {
namespace {

constexpr int kEscapeDelayMilliseconds = 25;

class TerminalHost final : public Host {
 public:
  explicit TerminalHost(const HostOptions& options)
      : options_(options),
        speaker_(options.record_audio_path, options.recorded()),
        sound_card_([this] { return now(); }) {}
  ~TerminalHost() override {
    giveBack();
    if (input_) delwin(input_);
    if (screen_) delscreen(screen_);
    RemoveSignalHandlers(masks_);
  }
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes the terminal over; false when it cannot be driven.
  bool take() {
    setlocale(LC_CTYPE, "");
    if (!SaveTerminalModes()) return false;
    masks_ = InstallSignalHandlers();
    if (!options_.mute) {
      has_sound_card_ = sound_card_.open(
          {.hide_library_errors = true, .leave_signals_alone = true, .sound = options_.speaker});
    }

    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) return false;
    set_term(screen_);
    cbreak();
    noecho();
    nonl();
    set_escdelay(kEscapeDelayMilliseconds);
    curs_set(0);
    // Keys are read from a pad, which reading never redraws: the frame is ours.
    input_ = newpad(1, 1);
    keypad(input_, TRUE);
    nodelay(input_, TRUE);
    depth_ = DetectColourDepth();
    show_cursor_ = Capability("cnorm");
    output_ = FrameOutput(show_cursor_, Capability("civis"));

    // The way back at the end also undoes what an outside program left on.
    SetRestoreSequence(ModeResetSequence(show_cursor_) + Capability("rmkx") + Capability("rmcup") +
                       std::string(kPopTitle));
    WriteAll(STDOUT_FILENO, kPushTitle);
    MarkTerminalTaken(true);
    refresh();
    readSize();
    return true;
  }

  void present(const Screen& screen) override {
    if (has_frame_ && screen.generation == presented_generation_ &&
        screen.mode == presented_mode_) {
      return;
    }
    presented_generation_ = screen.generation;
    presented_mode_ = screen.mode;
    CellFrame frame;
    ComposeText(screen, depth_, frame);
    if (screen.mode != 0) renderer_.render(screen, depth_, frame);
    frame_ = std::move(frame);
    has_frame_ = true;
    show(false);
  }

  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    for (;;) {
      takeSignals();
      ringDueBells();
      if (has_sound_card_) sound_card_.pauseWhenIdle(now());
      wint_t code = 0;
      const int status = wget_wch(input_, &code);
      if (status != ERR) {
        if (auto event = TranslateCursesKey(status, code)) return event;
        continue;
      }
      const double now_seconds = now();
      if (now_seconds >= deadline_seconds) return std::nullopt;
      double until = std::min(deadline_seconds, nextBellSeconds());
      if (has_sound_card_) until = std::min(until, sound_card_.idleSeconds());
      block(until - now_seconds);
    }
  }

  double now() override { return clock_.now(); }

  void speaker(const std::vector<Tone>& timeline) override {
    speaker_.play(timeline, now(), has_sound_card_ ? &sound_card_ : nullptr);
    if (options_.mute || has_sound_card_) return;
    // No sound card: the bell tones ring the terminal's bell, the rest is silent.
    pending_bells_.clear();
    for (const Tone& tone : timeline) {
      if (tone.bell && tone.start_seconds > last_bell_seconds_) {
        pending_bells_.push_back(tone.start_seconds);
      }
    }
    ringDueBells();
  }

  LocalTime wallClock() override { return RealLocalTime(); }

  std::optional<ProgramResult> runProgram(const std::vector<std::string>& arguments) override {
    // The outside program gets the terminal as it was, and the signals as usual.
    leaveScreen();
    std::optional<ProgramResult> result = RunOutsideProgram(arguments, masks_);
    // Back: the modes it may have left on are undone, what was typed
    // meanwhile is dropped, and the frame drawn again.
    WriteAll(STDOUT_FILENO,
             ModeResetSequence(show_cursor_) + std::string(kPopTitle) + std::string(kPushTitle));
    MarkTerminalTaken(true);
    refresh();
    flushinp();
    readSize();
    if (has_frame_) show(true);
    return result;
  }

  int finish(int exit_status, const std::string& error_text) override {
    giveBack();
    if (!error_text.empty()) {
      WriteAll(STDERR_FILENO, error_text.back() == '\n' ? error_text : error_text + '\n');
    }
    WriteAll(STDERR_FILENO, speaker_.writeRecording(now()));
    return exit_status == 0 && speaker_.failed() ? 2 : exit_status;
  }

 private:
  void giveBack() {
    if (!TerminalTaken()) return;
    leaveScreen();
    RestoreTerminalModes();
  }

  void leaveScreen() {
    WriteAll(STDOUT_FILENO, "\x1b[0m" + show_cursor_);
    endwin();
    MarkTerminalTaken(false);
    output_.forgetCursor();
  }

  void readSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      rows_ = size.ws_row;
      columns_ = size.ws_col;
      resize_term(rows_, columns_);
    }
  }

  bool tooSmall() const { return rows_ < kTerminalRows || columns_ < kTerminalColumns; }

  void takeSignals() {
    const bool resized = TakeResizeSignal();
    if (resized) readSize();
    const bool continued = TakeContinueSignal();
    if ((resized || continued) && has_frame_) show(true);
  }

  // Waits up to `seconds` for input or a signal. A terminal that hung up or
  // whose input ended ends the program as a hang-up does.
  void block(double seconds) {
    timespec timeout{};
    timespec* timeout_pointer = nullptr;
    if (std::isfinite(seconds)) {
      seconds = std::clamp(seconds, 0.0, 86400.0);
      timeout.tv_sec = static_cast<time_t>(seconds);
      timeout.tv_nsec = static_cast<long>((seconds - static_cast<double>(timeout.tv_sec)) * 1e9);
      timeout_pointer = &timeout;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int count = ppoll(&input, 1, timeout_pointer, &masks_.wait);
    if (count > 0 && TerminalGone(input.revents)) EndAsOnHangUp();
  }

  // Shows the frame: what changed since the last time, or all of it.
  void show(bool everything) {
    if (tooSmall()) {
      waitForRoom();
      everything = true;
    }
    WriteAll(STDOUT_FILENO, output_.update(frame_, everything));
  }

  // A terminal too small for the screen asks to be enlarged; the machine's
  // clock stands still meanwhile, as if the program were paused.
  void waitForRoom() {
    if (!tooSmall()) return;
    clock_.pause();
    while (tooSmall()) {
      std::string request = "Please enlarge the terminal to 80x25 (it is " +
                            std::to_string(columns_) + "x" + std::to_string(rows_) + ")";
      request.resize(std::min<std::size_t>(request.size(), static_cast<std::size_t>(columns_)));
      WriteAll(STDOUT_FILENO, "\x1b[0m\x1b[2J\x1b[H" + request);
      block(std::numeric_limits<double>::infinity());
      wint_t code = 0;
      while (wget_wch(input_, &code) != ERR) {
      }
      TakeContinueSignal();
      if (TakeResizeSignal()) readSize();
    }
    clock_.resume();
  }

  double nextBellSeconds() const {
    double next = std::numeric_limits<double>::infinity();
    for (double start : pending_bells_) next = std::min(next, start);
    return next;
  }

  void ringDueBells() {
    if (pending_bells_.empty()) return;
    const double now_seconds = now();
    bool ring = false;
    std::erase_if(pending_bells_, [&](double start) {
      if (start > now_seconds) return false;
      last_bell_seconds_ = std::max(last_bell_seconds_, start);
      ring = true;
      return true;
    });
    if (ring) beep();
  }

  const HostOptions options_;
  PausableClock clock_;  // stands still while the terminal is too small

  SCREEN* screen_ = nullptr;
  WINDOW* input_ = nullptr;
  SignalMasks masks_;
  ColourDepth depth_ = ColourDepth::Sixteen;
  std::string show_cursor_;
  int rows_ = kTerminalRows, columns_ = kTerminalColumns;

  SymbolRenderer renderer_;
  CellFrame frame_;
  bool has_frame_ = false;
  std::uint64_t presented_generation_ = 0;
  int presented_mode_ = -1;
  FrameOutput output_{"", ""};

  SpeakerOutput speaker_;
  SoundCard sound_card_;
  bool has_sound_card_ = false;
  std::vector<double> pending_bells_;
  double last_bell_seconds_ = -std::numeric_limits<double>::infinity();
};

}  // namespace

std::unique_ptr<Host> MakeTerminalHost(const HostOptions& options) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  auto host = std::make_unique<TerminalHost>(options);
  if (!host->take()) return nullptr;
  return host;
}

}  // namespace duvo
