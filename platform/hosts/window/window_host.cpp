// The host in a desktop window. This file speaks to SDL for the window and
// its picture; sdl_keys.cpp reads its keys, blinking_cursor.cpp draws the
// text cursor, sound_card.cpp plays the speaker on the sound card,
// hotkeys.cpp knows the window's own keys.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <thread>

#include "assets/icon/icon.h"
#include "platform/hosts/hosts.h"
#include "platform/hosts/key_names.h"
#include "platform/hosts/local_time.h"
#include "platform/hosts/rgb_frame.h"
#include "platform/hosts/sound_card.h"
#include "platform/hosts/speaker_output.h"
#include "platform/hosts/speaker_record.h"
#include "platform/hosts/square_wave.h"
#include "platform/hosts/wav_writer.h"
#include "platform/hosts/window/blinking_cursor.h"
#include "platform/hosts/window/hotkeys.h"
#include "platform/hosts/window/pausable_clock.h"
#include "platform/hosts/window/screenshot_file.h"
#include "platform/hosts/window/sdl_keys.h"
#include "platform/hosts/window/window_title.h"
#include "platform/internal/screen.h"

namespace duvo {
namespace {

// Every mode fills a 4:3 picture, as on a monitor.
constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;
// Waits shorter than this, as a loop of key polls makes them, sleep and look
// at the window's events only every kEventLookSeconds: waking the window
// system a thousand times a second would cost more than the program does.
constexpr double kShortWaitSeconds = 0.004;
constexpr double kEventLookSeconds = 0.010;

class WindowHost final : public Host {
 public:
  explicit WindowHost(const HostOptions& options)
      : capture_folder_(options.capture_directory),
        speaker_(options.record_audio_path),
        sound_card_([this] { return now(); }),
        muted_(options.mute) {
    title_.setMuted(muted_);
  }

  ~WindowHost() override {
    sound_card_.close();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool open(const HostOptions& options) {
    // The window's own pixels, scaled by the processor: a 3D driver would
    // cost more memory than the whole program for a picture this small.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    int scale = options.scale;
    if (scale <= 0) {
      SDL_Rect desktop{0, 0, kBaseWidth, kBaseHeight};
      SDL_GetDisplayUsableBounds(0, &desktop);
      scale =
          std::max(1, std::min(desktop.w * 9 / 10 / kBaseWidth, desktop.h * 9 / 10 / kBaseHeight));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Duvo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWidth * scale, kBaseHeight * scale, flags);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, kBaseWidth / 2, kBaseHeight / 2);
    setIcon();
    if (SDL_GetWindowSurface(window_) == nullptr) return false;
    SDL_DisplayMode display{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &display) == 0 &&
        display.refresh_rate > 0) {
      refresh_seconds_ = 1.0 / display.refresh_rate;
    }
    wake_event_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    if (!options.mute) sound_card_open_ = sound_card_.open({});
    showTitle();
    draw(now());
    return true;
  }

  void present(const Screen& screen) override {
    FillRgbFrame(screen, frame_);
    frame_width_ = screen.width;
    frame_height_ = screen.height;
    cursor_.place(screen, now());
    frame_pending_ = true;
    shown_screen_ = &screen;
  }

  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    if (!queued_.empty()) return takeQueued();
    for (;;) {
      if (clock_.paused()) {
        if (auto close = waitWhilePaused()) return close;
      }
      showTitle();
      double t = now();
      sound_card_.pauseWhenIdle(t);
      if (drawIfDue(t)) t = now();
      const double wake = std::min({deadline_seconds, nextDrawing(t), nextTitle(t)});
      SDL_Event event;
      // Events already taken from the window system come first.
      bool got = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
      if (!got && wake - t < kShortWaitSeconds) {
        if (t - last_event_look_ >= kEventLookSeconds) {
          got = SDL_PollEvent(&event) == 1;
          last_event_look_ = t;
        }
        if (!got && wake > t) std::this_thread::sleep_for(std::chrono::duration<double>(wake - t));
      } else if (!got) {
        got = std::isinf(wake) ? SDL_WaitEvent(&event) == 1
                               : SDL_WaitEventTimeout(&event, Milliseconds(wake - t)) == 1;
        last_event_look_ = now();
      }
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
    speaker_.play(timeline, now(), &sound_card_);
  }

  LocalTime wallClock() override { return RealLocalTime(); }

  // The window keeps being drawn while the program runs; what is typed into
  // it meanwhile is dropped, and a close is kept for the next wait.
  std::optional<int> runProgram(const std::vector<std::string>& arguments) override {
    std::atomic<bool> ended{false};
    std::optional<int> status;
    std::thread runner([&] {
      status = Host::runProgram(arguments);
      ended = true;
      SDL_Event wake{};
      wake.type = wake_event_;
      SDL_PushEvent(&wake);
    });
    while (!ended) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, 250) == 1) {
        const auto input = handle(event);
        if (input && input->kind == InputEvent::Kind::Close) close_requested_ = true;
      }
      drawIfDue(now());
    }
    runner.join();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    queued_.clear();
    if (close_requested_) queued_.push_back({InputEvent::Kind::Close, 0, 0});
    return status;
  }

  void finish(int exit_status, const std::string& error_text) override {
    if (!error_text.empty()) {
      std::cerr << error_text << (error_text.back() == '\n' ? "" : "\n") << std::flush;
    }
    // An error stays on view until the user has read it.
    if (exit_status == 1 && !close_requested_) waitForDismissal();
    std::cerr << speaker_.writeRecording(now());
  }

  bool captureFailed() const override { return speaker_.failed(); }

  bool endRequested() override {
    SDL_PumpEvents();
    return close_requested_ || SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
  }

 private:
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
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          close_requested_ = true;
          return InputEvent{InputEvent::Kind::Close, 0, 0};
        }
        window_damaged_ = true;
        return std::nullopt;
      case SDL_KEYDOWN:
        lone_modifiers_.pressed(event.key);
        if (const auto hotkey = HotkeyOf(event.key)) {
          if (!event.key.repeat) act(*hotkey);
          return std::nullopt;
        }
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
          if (!event.key.repeat) toggleFullscreen();
          return std::nullopt;
        }
        return KeyDownEvent(event.key);
      case SDL_KEYUP:
        // Releases made up as the keyboard goes to another window (Alt+Tab)
        // are no lone modifier.
        if (SDL_GetKeyboardFocus() != window_) {
          lone_modifiers_.forget();
          return std::nullopt;
        }
        return lone_modifiers_.released(event.key);
      case SDL_TEXTINPUT:
        for (const char32_t code_point : DecodeUtf8(event.text.text)) {
          if (const auto character = UnicodeToCp437(code_point)) {
            queued_.push_back(KeyForCharacter(*character));
          }
        }
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  void setIcon() {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(kIconPixels.data()), kIconSize,
                                           kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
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
      case Hotkey::Mute:
        muted_ = !muted_;
        // Started with --mute, the card opens at the first unmute.
        if (!muted_ && !sound_card_open_) {
          sound_card_open_ = sound_card_.open({});
          if (sound_card_open_) speaker_.resend(sound_card_);
        }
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

  // While paused the program's clock stands still and it is given nothing:
  // keys other than the window's own are dropped. A close ends the pause.
  std::optional<InputEvent> waitWhilePaused() {
    while (clock_.paused()) {
      if (frame_pending_ || window_damaged_) draw(now());
      showTitle();
      const double wake = title_.nextChange(clock_.realNow());
      SDL_Event event;
      const bool got =
          std::isinf(wake)
              ? SDL_WaitEvent(&event) == 1
              : SDL_WaitEventTimeout(&event,
                                     Milliseconds(std::max(0.0, wake - clock_.realNow())) + 1) == 1;
      if (!got) continue;
      const auto input = handle(event);
      queued_.clear();
      if (input && input->kind == InputEvent::Kind::Close) return input;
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
    window_damaged_ = true;
  }

  bool needsDrawing(double t) const {
    return frame_pending_ || window_damaged_ || cursor_.changesAt(t);
  }

  // When the loop must wake to draw: a pending frame at the next refresh,
  // the cursor at its next blink.
  double nextDrawing(double t) const {
    double wake = kForever;
    if (frame_pending_ || window_damaged_) wake = std::max(t, last_draw_ + refresh_seconds_);
    return std::min(wake, cursor_.nextChange(t));
  }

  // The largest 4:3 picture the window holds, in its middle.
  static SDL_Rect ViewRect(int width, int height) {
    SDL_Rect view{0, 0, width, height};
    if (width * 3 > height * 4) {
      view.w = height * 4 / 3;
    } else {
      view.h = width * 3 / 4;
    }
    view.x = (width - view.w) / 2;
    view.y = (height - view.h) / 2;
    return view;
  }

  static int Milliseconds(double seconds) {
    return static_cast<int>(std::min(std::ceil(seconds * 1000), 1e9));
  }

  // Draws what is due at the display's refresh; true when it drew.
  bool drawIfDue(double t) {
    if (!needsDrawing(t) || t < last_draw_ + refresh_seconds_) return false;
    if (frame_pending_ || window_damaged_) {
      draw(t);
    } else {
      if (cursor_.blink(window_, t)) last_draw_ = t;
    }
    return true;
  }

  void draw(double t) {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (window == nullptr) return;
    SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
    view_ = ViewRect(window->w, window->h);
    if (frame_width_ > 0 && frame_height_ > 0) {
      // The frame's 0xFFRRGGBB pixels as they are; the blit scales them.
      SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
          frame_.data(), frame_width_, frame_height_, 32, frame_width_ * 4, SDL_PIXELFORMAT_RGB888);
      if (frame != nullptr) {
        SDL_BlitScaled(frame, nullptr, window, &view_);
        SDL_FreeSurface(frame);
      }
    }
    cursor_.drawOverPicture(window, view_, frame_width_, frame_height_, t);
    SDL_UpdateWindowSurface(window_);
    last_draw_ = t;
    frame_pending_ = false;
    window_damaged_ = false;
  }

  void waitForDismissal() {
    for (;;) {
      drawIfDue(now());
      showTitle();
      const double wake = std::min(nextDrawing(now()), nextTitle(now()));
      SDL_Event event;
      const bool got = std::isinf(wake)
                           ? SDL_WaitEvent(&event) == 1
                           : SDL_WaitEventTimeout(&event, Milliseconds(wake - now()) + 1) == 1;
      if (!got) continue;
      // Any key but the window's own ends it, a lone modifier on its release.
      const bool typed =
          event.type == SDL_KEYDOWN && !HotkeyOf(event.key) && !IsModifierKey(event.key.keysym.sym);
      const auto input = handle(event);
      queued_.clear();
      if (typed || input) return;
    }
  }

  PausableClock clock_;

  SDL_Window* window_ = nullptr;
  Uint32 wake_event_ = 0;
  double last_event_look_ = -1;

  std::vector<std::uint32_t> frame_;
  int frame_width_ = 0, frame_height_ = 0;
  bool frame_pending_ = false;
  bool window_damaged_ = false;
  double refresh_seconds_ = 1.0 / 60;
  double last_draw_ = -1;

  SDL_Rect view_{0, 0, 0, 0};
  BlinkingCursor cursor_;

  std::deque<InputEvent> queued_;
  bool close_requested_ = false;
  LoneModifiers lone_modifiers_;

  const std::filesystem::path capture_folder_;
  const Screen* shown_screen_ = nullptr;  // the machine's, presented last
  WindowTitle title_;
  std::string shown_title_ = "Duvo";

  SpeakerOutput speaker_;
  SoundCard sound_card_;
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
