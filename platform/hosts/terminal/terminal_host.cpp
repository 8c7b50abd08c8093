// The terminal host: the machine in a text terminal of at least 80x25.
// Text cells stay text, so a user can read and copy them; the pixels around
// them become block and line symbols; keys arrive as the terminal sends
// them. The terminal is given back on every way out, signals included.
// Curses drives the terminal; the speaker plays on the sound card, or rings
// the terminal's bell where there is no card.
// While the built-in machine's picture is shown, the host reads the terminal
// itself: in the kitty keyboard protocol where the terminal speaks it (press
// and release events), else holding each key for a while after its last
// press or repeat (key_hold.h). The machine's frames go out at the pace the
// terminal takes them: each is followed by a question the terminal answers
// once it has read the frame, and frames that come meanwhile are skipped.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <ctime>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <span>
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
#include "platform/hosts/terminal/key_hold.h"
#include "platform/hosts/terminal/outside_run.h"
#include "platform/hosts/terminal/symbol_renderer.h"
#include "platform/hosts/terminal/terminal_input.h"
#include "platform/hosts/terminal/terminal_modes.h"
#include "platform/hosts/terminal/terminal_writer.h"

// Last, and without the macros that would shadow ordinary names.
#define NCURSES_NOMACROS
#include <curses.h>

namespace duvo {
namespace {

constexpr int kEscapeDelayMilliseconds = 25;
constexpr double kEscapeDelaySeconds = kEscapeDelayMilliseconds / 1000.0;
// How long the terminal has to answer a question before the host goes on
// as if it never will; its answer comes after it has read what was sent
// before, so a slow link may take a while.
constexpr double kAnswerSeconds = 1.0;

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
    restore_sequence_ = ModeResetSequence(show_cursor_) + Capability("rmkx") + Capability("rmcup") +
                        std::string(kPopTitle);
    setRestoreSequence();
    WriteAll(STDOUT_FILENO, kPushTitle);
    MarkTerminalTaken(true);
    refresh();
    readSize();
    return true;
  }

  void present(const Screen& screen) override {
    const bool machine = screen.mode == kMachinePictureMode;
    if (machine && !machine_shown_) enterMachine();
    if (!machine && machine_shown_) leaveMachine();
    wanted_ = &screen;
    if (machine) {
      // Shown once the terminal has taken the frame before.
      if (!frameInFlight()) showWanted();
      return;
    }
    showWanted();
    writer_.finish();
  }

  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    for (;;) {
      takeSignals();
      ringDueBells();
      if (has_sound_card_) sound_card_.pauseWhenIdle(now());
      if (reading_directly_) {
        readDirectly();
      } else {
        wint_t code = 0;
        const int status = wget_wch(input_, &code);
        if (status != ERR) {
          if (auto event = TranslateCursesKey(status, code)) return event;
          continue;
        }
      }
      if (!events_.empty()) {
        const InputEvent event = events_.front();
        events_.pop_front();
        return event;
      }
      const double now_seconds = now();
      if (now_seconds >= deadline_seconds) return std::nullopt;
      double until = std::min(deadline_seconds, nextBellSeconds());
      if (has_sound_card_) until = std::min(until, sound_card_.idleSeconds());
      if (reading_directly_) until = std::min(until, nextDirectChange());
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

  void sound(double start_seconds, std::span<const float> samples) override {
    speaker_.sound(start_seconds, samples, has_sound_card_ ? &sound_card_ : nullptr);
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
    if (kitty_keys_) {
      writer_.send(kPopKeyboardFlags);
      kitty_keys_ = false;
      setRestoreSequence();
    }
    writer_.finish();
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

  // Waits up to `seconds` for input or a signal, or for the terminal's room
  // to take more while bytes wait for it. A terminal that hung up or whose
  // input ended ends the program as a hang-up does.
  void block(double seconds) {
    timespec timeout{};
    timespec* timeout_pointer = nullptr;
    if (std::isfinite(seconds)) {
      seconds = std::clamp(seconds, 0.0, 86400.0);
      timeout.tv_sec = static_cast<time_t>(seconds);
      timeout.tv_nsec = static_cast<long>((seconds - static_cast<double>(timeout.tv_sec)) * 1e9);
      timeout_pointer = &timeout;
    }
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {writer_.descriptor(), POLLOUT, 0}};
    const nfds_t count_watched = writer_.busy() ? 2 : 1;
    const int count = ppoll(watched, count_watched, timeout_pointer, &masks_.wait);
    if (count > 0 && TerminalGone(watched[0].revents)) EndAsOnHangUp();
    if (count > 0 && count_watched == 2 && watched[1].revents != 0) writer_.writeSome();
  }

  // Shows the frame: what changed since the last time, or all of it.
  void show(bool everything) {
    if (tooSmall()) {
      waitForRoom();
      everything = true;
    }
    if (everything) writer_.finish();
    writer_.send(output_.update(frame_, everything));
  }

  // The screen presented last, as cells, unless the terminal shows it already.
  void showWanted() {
    const Screen& screen = *wanted_;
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
    if (screen.mode == kMachinePictureMode && answers_) ask();
  }

  // A question whose answer tells that the terminal has read everything
  // before it.
  void ask() {
    writer_.send(kAskDeviceAttributes);
    ++questions_;
    answer_due_ = now() + kAnswerSeconds;
  }

  // Whether the terminal is still taking the last frame.
  bool frameInFlight() const { return writer_.busy() || questions_ > 0; }

  // The machine's picture is shown: the terminal is read directly from now
  // on, with press and release events where it speaks the kitty protocol.
  // Whether it does, and whether it answers questions at all, is asked the
  // first time.
  void enterMachine() {
    machine_shown_ = true;
    reading_directly_ = true;
    if (!terminal_known_) learnTerminal();
    if (kitty_speaker_) {
      writer_.send(PushKeyboardFlags(kKittyKeyboardFlags));
      kitty_keys_ = true;
      setRestoreSequence();
    }
  }

  // The PC's screen again: the keys held come up, the keyboard's flags are
  // popped, and the terminal is read directly until it has answered
  // everything asked, so that no answer reaches curses as typing.
  void leaveMachine() {
    machine_shown_ = false;
    std::vector<InputEvent> releases;
    hold_.releaseAll(releases);
    events_.insert(events_.end(), releases.begin(), releases.end());
    if (kitty_keys_) {
      writer_.send(kPopKeyboardFlags);
      kitty_keys_ = false;
      setRestoreSequence();
    }
    if (answers_) {
      ask();
    } else {
      reading_directly_ = false;
    }
  }

  // Asks the terminal for the kitty protocol's flags and its attributes,
  // and reads its answers: a terminal that answers the first speaks the
  // protocol; one that answers neither in time is asked nothing again. Keys
  // typed meanwhile, as the machine powers on, are dropped.
  void learnTerminal() {
    terminal_known_ = true;
    writer_.finish();
    WriteAll(STDOUT_FILENO, std::string(kAskKeyboardFlags) + std::string(kAskDeviceAttributes));
    const double until = now() + kAnswerSeconds;
    for (double left; !answers_ && (left = until - now()) > 0;) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (poll(&input, 1, static_cast<int>(std::ceil(left * 1000))) <= 0) continue;
      if (TerminalGone(input.revents)) EndAsOnHangUp();
      char bytes[256];
      const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (count <= 0) continue;
      terminal_input_.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
      for (const TerminalReport& report : terminal_input_.take()) {
        if (report.kind == TerminalReport::Kind::KeyboardFlags) kitty_speaker_ = true;
        if (report.kind == TerminalReport::Kind::DeviceAttributes) answers_ = true;
      }
    }
  }

  // Reads what the terminal sent, and does what is due: keys held for a
  // while come up, bytes waiting for the terminal go out, a frame that
  // waited for the last one to be taken is shown.
  void readDirectly() {
    const double now_seconds = now();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (poll(&input, 1, 0) > 0) {
      if (TerminalGone(input.revents)) EndAsOnHangUp();
      char bytes[4096];
      const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (count <= 0) break;
      terminal_input_.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
      last_input_seconds_ = now_seconds;
    }
    if (terminal_input_.unfinished() && now_seconds >= last_input_seconds_ + kEscapeDelaySeconds) {
      terminal_input_.endPause();
    }
    for (const TerminalReport& report : terminal_input_.take()) takeReport(report, now_seconds);
    std::vector<InputEvent> due;
    hold_.due(now_seconds, due);
    events_.insert(events_.end(), due.begin(), due.end());

    if (questions_ > 0 && now_seconds >= answer_due_) {
      // No answer: the terminal answers no more, and frames go out as it
      // takes their bytes.
      answers_ = false;
      questions_ = 0;
    }
    if (writer_.busy()) writer_.writeSome();
    if (!machine_shown_) {
      if (questions_ == 0) reading_directly_ = false;
    } else if (!frameInFlight() && wanted_->generation != presented_generation_) {
      showWanted();
    }
  }

  void takeReport(const TerminalReport& report, double now_seconds) {
    if (report.kind == TerminalReport::Kind::DeviceAttributes) {
      questions_ = std::max(0, questions_ - 1);
      return;
    }
    if (report.kind != TerminalReport::Kind::Key) return;
    const TerminalKey& key = report.key;
    const std::uint8_t place = key.key.scan_code;
    const bool keystroke = key.key.kind == InputEvent::Kind::Key;
    // Outside the machine only keystrokes count.
    if (!machine_shown_) {
      if (key.action != TerminalKey::Action::Release && keystroke) events_.push_back(key.key);
      return;
    }
    if (!kitty_keys_) {
      std::vector<InputEvent> events;
      hold_.press(key, now_seconds, events);
      events_.insert(events_.end(), events.begin(), events.end());
      return;
    }
    switch (key.action) {
      case TerminalKey::Action::Press:
        if (place != 0) events_.push_back({InputEvent::Kind::Press, 0, place});
        if (keystroke) events_.push_back(key.key);
        break;
      case TerminalKey::Action::Repeat:
        if (keystroke) events_.push_back(key.key);
        break;
      case TerminalKey::Action::Release:
        if (place != 0) events_.push_back({InputEvent::Kind::Release, 0, place});
        break;
    }
  }

  // When the direct reading has something to do without new input.
  double nextDirectChange() const {
    double next = hold_.nextChange();
    if (terminal_input_.unfinished())
      next = std::min(next, last_input_seconds_ + kEscapeDelaySeconds);
    if (questions_ > 0) next = std::min(next, answer_due_);
    return next;
  }

  // What an ending signal writes: a cancel of any sequence the writer left
  // unfinished, the keyboard's flags popped while they are pushed, then the
  // way back.
  void setRestoreSequence() {
    SetRestoreSequence("\x18" + std::string(kitty_keys_ ? kPopKeyboardFlags : "") +
                       restore_sequence_);
  }

  // A terminal too small for the screen asks to be enlarged; the machine's
  // clock stands still meanwhile, as if the program were paused.
  void waitForRoom() {
    if (!tooSmall()) return;
    writer_.finish();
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
  const Screen* wanted_ = nullptr;  // presented last; the machine's waits for its turn
  FrameOutput output_{"", ""};
  TerminalWriter writer_;
  std::string restore_sequence_;

  // The built-in machine's keys, and the terminal's answers.
  bool machine_shown_ = false;
  bool reading_directly_ = false;  // rather than through curses
  bool terminal_known_ = false;    // asked already
  bool answers_ = false;           // answers questions (the device's attributes)
  bool kitty_speaker_ = false;     // speaks the kitty keyboard protocol
  bool kitty_keys_ = false;        // its flags are pushed
  int questions_ = 0;              // asked and not answered yet
  double answer_due_ = 0;
  TerminalInput terminal_input_;
  double last_input_seconds_ = 0;
  KeyHold hold_;
  std::deque<InputEvent> events_;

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
