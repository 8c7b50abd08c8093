// The host in a desktop window. This file speaks to SDL for the window and
// its events; window_picture.cpp draws its picture (in the look that
// monitor_look.cpp draws), blinking_cursor.cpp the text cursor, sdl_keys.cpp
// reads its keys, sound_card.cpp plays the speaker on the sound card,
// hotkeys.cpp knows the window's own keys, dropped_file.cpp takes the files
// dropped on it.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>

#include "platform/errors.h"
#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/error_output.h"
#include "platform/hosts/shared/key_names.h"
#include "platform/hosts/shared/local_time.h"
#include "platform/hosts/shared/pausable_clock.h"
#include "platform/hosts/shared/sound_card.h"
#include "platform/hosts/shared/speaker_output.h"
#include "platform/hosts/window/bare_display.h"
#include "platform/hosts/window/dropped_file.h"
#include "platform/hosts/window/ending_signals.h"
#include "platform/hosts/window/hotkeys.h"
#include "platform/hosts/window/screenshot_file.h"
#include "platform/hosts/window/sdl_keys.h"
#include "platform/hosts/window/watched_program.h"
#include "platform/hosts/window/window_icon.h"
#include "platform/hosts/window/window_picture.h"
#include "platform/hosts/window/window_title.h"
#include "platform/internal/screen.h"

namespace duvo {
namespace {

// Every mode fills a 4:3 picture, as on a monitor.
constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;

// How long an outside program has to end on SIGTERM before it is killed.
constexpr double kEndGraceSeconds = 2;

class WindowHost final : public Host {
 public:
  explicit WindowHost(const HostOptions& options)
      : capture_folder_(options.capture_directory),
        speaker_(options.record_audio_path, options.recorded()),
        sound_card_([this] { return now(); }),
        speaker_sound_(options.speaker),
        muted_(options.mute) {
    title_.setMuted(muted_);
    picture_.setLook(options.look);
    title_.setVgaLook(options.look == Look::Vga);
  }

  ~WindowHost() override { closeWindow(); }

  bool open(const HostOptions& options) {
    // The window's own pixels, scaled by the processor: a 3D driver would
    // cost more memory than the whole program for a picture this small.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Ours, before SDL starts, which then leaves them alone.
    signals_ = std::make_unique<EndingSignals>([this] { wake(); });
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    int scale = options.scale;
    if (scale <= 0) {
      SDL_Rect desktop{0, 0, kBaseWidth, kBaseHeight};
      SDL_GetDisplayUsableBounds(0, &desktop);
      scale =
          std::max(1, std::min(desktop.w * 9 / 10 / kBaseWidth, desktop.h * 9 / 10 / kBaseHeight));
    }
    // Sized in the desktop's units, drawn in the display's own pixels: on a
    // high-density display the picture has all of them.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Duvo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWidth * scale, kBaseHeight * scale, flags);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, kBaseWidth / 2, kBaseHeight / 2);
    SetWindowIcon(window_);
    if (!picture_.attach(window_)) return false;
    SDL_DisplayMode display{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &display) == 0 &&
        display.refresh_rate > 0) {
      picture_.setRefreshSeconds(1.0 / display.refresh_rate);
    }
    wake_event_ = SDL_RegisterEvents(1);
    events_open_ = true;
    // Text input and the sound card wait for the first wait and the first
    // frame: the window shows sooner without them.
    SDL_StopTextInput();
    // Black until the first frame. The first picture sent to the window
    // system costs the most: it is paid here, before the window shows,
    // rather than in the first frame or in a paced stream of them.
    picture_.draw(window_, now());
    SDL_ShowWindow(window_);
    if (options.fullscreen) FitFullScreen(window_, true, windowed_place_);
    return true;
  }

  void present(const Screen& screen) override {
    picture_.take(screen, now());
    shown_screen_ = &screen;
    // The built-in machine's picture names its cartridge in the title.
    title_.setMachine(screen.mode == kMachinePictureMode ? screen.title : std::string());
  }

  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    endIfSignalled();
    if (!queued_.empty()) return takeQueued();
    for (;;) {
      endIfSignalled();
      if (clock_.paused()) {
        if (auto close = waitWhilePaused()) return close;
        if (!queued_.empty()) return takeQueued();
      }
      showTitle();
      double t = now();
      sound_card_.pauseWhenIdle(t);
      if (picture_.drawIfDue(window_, t)) {
        openSoundCard();
        t = now();
      }
      // The window system wakes the wait the moment an event arrives, so
      // a key is answered at once however long the wait.
      const double wake = std::min(
          {deadline_seconds, picture_.nextDrawing(t), nextTitle(t), sound_card_.idleSeconds()});
      SDL_Event event;
      const bool got = wake <= t ? SDL_PollEvent(&event) == 1 : NextEvent(event, wake - t);
      if (got) {
        if (const auto input = handle(event)) return input;
        if (!queued_.empty()) return takeQueued();
        continue;
      }
      if (now() >= deadline_seconds) return std::nullopt;
    }
  }

  double now() override { return clock_.now(); }

  void speaker(const std::vector<Tone>& timeline) override {
    // A tone before the first frame opens the card at once, so that it
    // sounds whole.
    const double given = now();
    if (!timeline.empty()) openSoundCard();
    speaker_.play(timeline, given, &sound_card_);
  }

  void sound(double start_seconds, std::span<const float> samples) override {
    if (!samples.empty()) openSoundCard();
    speaker_.sound(start_seconds, samples, &sound_card_);
  }

  LocalTime wallClock() override { return RealLocalTime(); }

  // The window keeps being drawn while the program runs; what is typed into
  // it meanwhile is dropped. A close or an ending signal meanwhile ends the
  // program first (SIGTERM, then SIGKILL after a grace), and then the run at
  // the next wait.
  std::optional<ProgramResult> runProgram(const std::vector<std::string>& arguments) override {
    ErrorOutputTap error_output;
    WatchedProgram program(arguments, error_output.programEnd(), [this] { wake(); });
    error_output.started();
    if (!program.started()) return std::nullopt;
    std::optional<double> kill_at;  // on the real clock
    while (!program.ended()) {
      if (!kill_at && (close_requested_ || signals_->caught() || program.wantsEnd())) {
        program.terminate();
        kill_at = clock_.realNow() + kEndGraceSeconds;
      }
      if (kill_at && clock_.realNow() >= *kill_at) program.kill();
      picture_.drawIfDue(window_, now());
      double wait = picture_.nextDrawing(now()) - now();
      if (kill_at) wait = std::min(wait, std::max(0.0, *kill_at - clock_.realNow()));
      SDL_Event event;
      if (NextEvent(event, wait)) {
        const auto input = handle(event);
        if (input && input->kind == InputEvent::Kind::Close) close_requested_ = true;
      }
    }
    const int status = program.reap();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    queued_.clear();
    // The program's own window may have had the keyboard.
    TakeKeyboard(window_);
    if (close_requested_) queued_.push_back({InputEvent::Kind::Close, 0, 0});
    return ProgramResult{status, error_output.lastLines()};
  }

  int finish(int exit_status, const std::string& error_text) override {
    // An error stays on view until the user has read it; its lines go to
    // standard error once the window has gone, where they stay to be read.
    if (exit_status == 1 && !close_requested_ && !signals_->caught()) waitForDismissal();
    const double end = now();
    closeWindow();
    if (!error_text.empty()) {
      std::cerr << error_text << (error_text.back() == '\n' ? "" : "\n");
    }
    std::cerr << speaker_.writeRecording(end) << std::flush;
    // With everything given back and written, an ending signal ends the
    // process as it would have at once.
    signals_->endAsCaught();
    return exit_status == 0 && speaker_.failed() ? 2 : exit_status;
  }

  bool endRequested() override {
    SDL_PumpEvents();
    return close_requested_ || signals_->caught() != 0 || SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
  }

 private:
  // The sound library's own complaints (ALSA's, without a sound card) are
  // kept off standard error while it opens.
  void openSoundCard() {
    if (muted_ || sound_card_open_) return;
    sound_card_open_ = sound_card_.open({.hide_library_errors = true, .sound = speaker_sound_});
    // What the speaker already plays starts on the card where it has got to.
    if (sound_card_open_) speaker_.resend(sound_card_);
  }

  void closeWindow() {
    events_open_ = false;
    sound_card_.close();
    picture_.detach();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }

  // Wakes the event loop from another thread.
  void wake() const {
    if (!events_open_) return;
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
  }

  // A signal caught ends the program at its next wait, with the status the
  // signal gives.
  void endIfSignalled() const {
    if (const int signal_number = signals_->caught()) throw ProgramEnd{128 + signal_number, {}};
  }

  InputEvent takeQueued() {
    const InputEvent event = queued_.front();
    queued_.pop_front();
    return event;
  }

  // What an SDL event means to the program, if anything.
  std::optional<InputEvent> handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        close_requested_ = true;
        return InputEvent{InputEvent::Kind::Close, 0, 0};
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            close_requested_ = true;
            return InputEvent{InputEvent::Kind::Close, 0, 0};
          // What lost its pixels is drawn again; focus, the pointer and
          // moves change nothing shown.
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            picture_.damage();
            return std::nullopt;
          default:
            return std::nullopt;
        }
      case SDL_KEYDOWN: {
        lone_modifiers_.pressed(event.key);
        if (const auto hotkey = HotkeyOf(event.key)) {
          if (!event.key.repeat) act(*hotkey);
          return std::nullopt;
        }
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
          if (!event.key.repeat) toggleFullscreen();
          return std::nullopt;
        }
        // The key's place goes down first; its keystroke, with the same
        // place, follows now or with the text it types. Its release names
        // the place its press did, whatever Num Lock did meanwhile.
        const std::uint8_t place = PlaceOf(event.key.keysym);
        places_down_[event.key.keysym.scancode] = place;
        typing_place_ = place;
        std::optional<InputEvent> key = KeyDownEvent(event.key);
        if (key && place != 0) key->scan_code = place;
        if (place == 0) return key;
        if (key) queued_.push_back(*key);
        return InputEvent{InputEvent::Kind::Press, 0, place};
      }
      case SDL_KEYUP: {
        std::uint8_t& down = places_down_[event.key.keysym.scancode];
        const std::uint8_t place = down != 0 ? down : PlaceOf(event.key.keysym);
        down = 0;
        if (typing_place_ == place) typing_place_ = 0;
        // Releases made up as the keyboard goes to another window (Alt+Tab)
        // let the key up but are no lone modifier.
        std::optional<InputEvent> lone;
        if (SDL_GetKeyboardFocus() == window_) {
          lone = lone_modifiers_.released(event.key);
        } else {
          lone_modifiers_.forget();
        }
        if (place == 0) return lone;
        if (lone) queued_.push_back(*lone);
        return InputEvent{InputEvent::Kind::Release, 0, place};
      }
      case SDL_DROPFILE:
        takeDroppedFile(event.drop.file);
        return std::nullopt;
      case SDL_TEXTINPUT:
        for (const char32_t code_point : DecodeUtf8(event.text.text)) {
          if (const auto character = UnicodeToCp437(code_point)) {
            InputEvent key = KeyForCharacter(*character);
            // The place of the key that typed it, once.
            if (typing_place_ != 0) key.scan_code = typing_place_;
            typing_place_ = 0;
            queued_.push_back(key);
          }
        }
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  void act(Hotkey hotkey) {
    switch (hotkey) {
      case Hotkey::Screenshot:
        if (shown_screen_ == nullptr) break;
        try {
          title_.say("saved " + SaveScreenshot(capture_folder_, *shown_screen_).string(),
                     clock_.realNow());
        } catch (const std::exception& failure) {
          title_.say(failure.what(), clock_.realNow());
        }
        break;
      case Hotkey::ShownScreenshot:
        saveShownScreenshot();
        break;
      case Hotkey::Look:
        picture_.setLook(NextLook(picture_.look()));
        title_.setVgaLook(picture_.look() == Look::Vga);
        break;
      case Hotkey::Mute:
        muted_ = !muted_;
        // Started with --mute, the card opens at the first unmute.
        openSoundCard();
        title_.setMuted(muted_);
        break;
      case Hotkey::Pause:
        if (clock_.paused()) {
          clock_.resume();
        } else {
          clock_.pause();
        }
        title_.setPaused(clock_.paused());
        break;
    }
    sound_card_.silence(muted_ || clock_.paused());
    showTitle();
  }

  // What the window shows, drawn first if a frame waits.
  void saveShownScreenshot() {
    if (picture_.drawPending()) picture_.draw(window_, now());
    const WindowPicture::Shown shown = picture_.whatIsShown(window_);
    if (shown.pixels.empty()) return;
    try {
      title_.say(
          "saved " +
              SaveScreenshot(capture_folder_, shown.pixels, shown.width, shown.height).string(),
          clock_.realNow());
    } catch (const std::exception& failure) {
      title_.say(failure.what(), clock_.realNow());
    }
  }

  // Into the current folder, where Dir, Roms and Play look.
  void takeDroppedFile(char* file) {
    if (file == nullptr) return;
    const std::filesystem::path dropped = file;
    SDL_free(file);
    try {
      title_.say(TakeDroppedFile(dropped, "."), clock_.realNow());
    } catch (const std::exception& refused) {
      title_.say(refused.what(), clock_.realNow());
    }
    showTitle();
  }

  // While paused the program's clock stands still and it is given nothing:
  // keys other than the window's own are dropped. A close ends the pause.
  std::optional<InputEvent> waitWhilePaused() {
    while (clock_.paused()) {
      endIfSignalled();
      if (picture_.drawPending()) picture_.draw(window_, now());
      showTitle();
      const double wake = title_.nextChange(clock_.realNow());
      SDL_Event event;
      const bool got = NextEvent(event, wake - clock_.realNow(), 1);
      if (!got) continue;
      const auto input = handle(event);
      if (input && input->kind == InputEvent::Kind::Close) return input;
      // Keys let go meanwhile still come up once the pause ends.
      if (input) queued_.push_back(*input);
      std::erase_if(queued_, [](const InputEvent& queued) {
        return queued.kind != InputEvent::Kind::Release;
      });
    }
    return std::nullopt;
  }

  void showTitle() {
    std::string text = title_.text(clock_.realNow());
    if (text == shown_title_) return;
    SDL_SetWindowTitle(window_, text.c_str());
    shown_title_ = std::move(text);
  }

  // When the title's message goes, on the host clock at t.
  double nextTitle(double t) const {
    const double real = clock_.realNow();
    return t + (title_.nextChange(real) - real);
  }

  void toggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    FitFullScreen(window_, !fullscreen, windowed_place_);
    picture_.damage();
  }

  // The window system's next event within seconds (for ever when infinite),
  // plus extra_milliseconds; SDL takes a negative length as for ever.
  static bool NextEvent(SDL_Event& event, double seconds, int extra_milliseconds = 0) {
    if (std::isinf(seconds)) return SDL_WaitEvent(&event) == 1;
    const int milliseconds = static_cast<int>(std::clamp(std::ceil(seconds * 1000), 0.0, 1e9));
    return SDL_WaitEventTimeout(&event, milliseconds + extra_milliseconds) == 1;
  }

  void waitForDismissal() {
    while (signals_->caught() == 0) {
      picture_.drawIfDue(window_, now());
      showTitle();
      const double wake = std::min(picture_.nextDrawing(now()), nextTitle(now()));
      SDL_Event event;
      const bool got = NextEvent(event, wake - now(), 1);
      if (!got) continue;
      // Any key but the window's own ends it, a lone modifier on its release.
      const bool typed =
          event.type == SDL_KEYDOWN && !HotkeyOf(event.key) && !IsModifierKey(event.key.keysym.sym);
      const auto input = handle(event);
      queued_.clear();
      // A key going down or up alone is no keystroke.
      const bool keystroke = input && input->kind != InputEvent::Kind::Press &&
                             input->kind != InputEvent::Kind::Release;
      if (typed || keystroke) return;
    }
  }

  PausableClock clock_;
  std::unique_ptr<EndingSignals> signals_;

  SDL_Window* window_ = nullptr;
  Uint32 wake_event_ = 0;
  std::atomic<bool> events_open_{false};

  WindowPicture picture_;
  WindowedPlace windowed_place_;

  std::deque<InputEvent> queued_;
  bool close_requested_ = false;
  LoneModifiers lone_modifiers_;
  std::array<std::uint8_t, SDL_NUM_SCANCODES> places_down_{};  // each key's place at its press
  std::uint8_t typing_place_ = 0;  // the key whose text may still come, or 0

  const std::filesystem::path capture_folder_;
  const Screen* shown_screen_ = nullptr;  // the machine's, presented last
  WindowTitle title_;
  std::string shown_title_ = "Duvo";

  SpeakerOutput speaker_;
  SoundCard sound_card_;
  const SpeakerSound speaker_sound_;
  bool sound_card_open_ = false;
  bool muted_;
};

}  // namespace

std::unique_ptr<Host> MakeWindowHost(const HostOptions& options) {
  auto host = std::make_unique<WindowHost>(options);
  if (!host->open(options)) return nullptr;
  return host;
}

}  // namespace duvo
