// The host in a desktop window. This file speaks to SDL for the window, its
// picture and its keys; sound_card.cpp plays the speaker on the sound card.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <iostream>
#include <thread>

#include "platform/hosts/hosts.h"
#include "platform/hosts/key_names.h"
#include "platform/hosts/local_time.h"
#include "platform/hosts/rgb_frame.h"
#include "platform/hosts/sound_card.h"
#include "platform/hosts/speaker_record.h"
#include "platform/hosts/square_wave.h"
#include "platform/hosts/wav_writer.h"
#include "platform/internal/screen.h"

namespace duvo {
namespace {

// Every mode fills a 4:3 picture, as on a monitor.
constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;
constexpr double kCursorBlinkSeconds = 0.25;  // each of on and off
// Waits shorter than this, as a loop of key polls makes them, sleep and look
// at the window's events only every kEventLookSeconds: waking the window
// system a thousand times a second would cost more than the program does.
constexpr double kShortWaitSeconds = 0.004;
constexpr double kEventLookSeconds = 0.010;
// Played tones kept for the sound card's look back when not recording.
constexpr double kToneMemorySeconds = 2;

// Keys that type no text; everything else comes as text input.
struct SdlKey {
  SDL_Keycode code;
  std::string_view name;
};

constexpr std::array<SdlKey, 33> kSdlKeys = {{
    {SDLK_RETURN, "Enter"},
    {SDLK_KP_ENTER, "Enter"},
    {SDLK_ESCAPE, "Esc"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_INSERT, "Insert"},
    {SDLK_DELETE, "Delete"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
    {SDLK_LSHIFT, "Shift"},
    {SDLK_RSHIFT, "Shift"},
    {SDLK_LCTRL, "Ctrl"},
    {SDLK_RCTRL, "Ctrl"},
    {SDLK_LALT, "Alt"},
    {SDLK_RALT, "Alt"},
}};

// The keypad with Num Lock off moves the cursor.
constexpr std::array<SdlKey, 10> kKeypadKeys = {{
    {SDLK_KP_8, "Up"},
    {SDLK_KP_2, "Down"},
    {SDLK_KP_4, "Left"},
    {SDLK_KP_6, "Right"},
    {SDLK_KP_7, "Home"},
    {SDLK_KP_1, "End"},
    {SDLK_KP_9, "PageUp"},
    {SDLK_KP_3, "PageDown"},
    {SDLK_KP_0, "Insert"},
    {SDLK_KP_PERIOD, "Delete"},
}};

std::optional<InputEvent> KeyDownEvent(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  if (!(key.keysym.mod & KMOD_NUM)) {
    for (const SdlKey& entry : kKeypadKeys) {
      if (entry.code == code) return KeyNamed(entry.name);
    }
  }
  for (const SdlKey& entry : kSdlKeys) {
    if (entry.code != code) continue;
    const auto event = KeyNamed(entry.name);
    // A held modifier repeats; only its press counts.
    if (event && event->kind == InputEvent::Kind::Modifier && key.repeat) return std::nullopt;
    return event;
  }
  // Ctrl and a letter give the control codes 1 to 26, as on the PC.
  if (ctrl && !alt && code >= SDLK_a && code <= SDLK_z) {
    const InputEvent letter = KeyForCharacter(static_cast<std::uint8_t>(code));
    return InputEvent{InputEvent::Kind::Key, static_cast<std::uint8_t>(code - SDLK_a + 1),
                      letter.scan_code};
  }
  return std::nullopt;
}

class WindowHost final : public Host {
 public:
  explicit WindowHost(const WindowOptions& options)
      : start_(std::chrono::steady_clock::now()),
        record_audio_path_(options.record_audio_path),
        sound_card_([this] { return now(); }) {}

  ~WindowHost() override {
    sound_card_.close();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool open(const WindowOptions& options) {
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
    if (SDL_GetWindowSurface(window_) == nullptr) return false;
    SDL_DisplayMode display{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &display) == 0 &&
        display.refresh_rate > 0) {
      refresh_seconds_ = 1.0 / display.refresh_rate;
    }
    wake_event_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    if (!options.mute) sound_card_.open({});
    draw(now());
    return true;
  }

  void present(const Screen& screen) override {
    FillRgbFrame(screen, frame_);
    frame_width_ = screen.width;
    frame_height_ = screen.height;
    const bool cursor_moved = screen.cursor_row != cursor_row_ ||
                              screen.cursor_column != cursor_column_ || !cursor_visible_;
    cursor_visible_ = screen.mode == 0 && screen.cursor_visible;
    cursor_row_ = screen.cursor_row;
    cursor_column_ = screen.cursor_column;
    cursor_width_ = screen.cell_width;
    cursor_height_ = screen.cell_height;
    cursor_visible_ = cursor_visible_ && cursor_row_ >= 1 && cursor_row_ <= screen.rows &&
                      cursor_column_ >= 1 && cursor_column_ <= screen.columns;
    if (cursor_visible_) {
      cursor_colour_ = RgbOf(screen.palette[screen.cell(cursor_row_, cursor_column_).foreground]);
      // The cursor shows at once where it moved to, as the adapter's does.
      if (cursor_moved) blink_origin_ = now();
    }
    frame_pending_ = true;
  }

  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    if (!queued_.empty()) return takeQueued();
    for (;;) {
      double t = now();
      sound_card_.pauseWhenIdle(t);
      if (drawIfDue(t)) t = now();
      const double wake = std::min(deadline_seconds, nextDrawing(t));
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

  double now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  void speaker(const std::vector<Tone>& timeline) override {
    const double t = now();
    record_.replace(timeline, t);
    if (record_audio_path_.empty()) record_.forgetBefore(t - kToneMemorySeconds);
    sound_card_.play(record_.tones());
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
    if (!record_audio_path_.empty()) {
      const double end = now();
      try {
        WriteWav(record_audio_path_, record_.playedUntil(end), end, kSampleRate);
      } catch (const std::exception& failure) {
        std::cerr << "duvo: " << failure.what() << "\n";
      }
    }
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
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
          if (!event.key.repeat) toggleFullscreen();
          return std::nullopt;
        }
        return KeyDownEvent(event.key);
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

  void toggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    window_damaged_ = true;
  }

  bool cursorOn(double t) const {
    return cursor_visible_ &&
           std::fmod(t - blink_origin_, 2 * kCursorBlinkSeconds) < kCursorBlinkSeconds;
  }

  bool needsDrawing(double t) const {
    return frame_pending_ || window_damaged_ || cursorOn(t) != cursor_drawn_on_;
  }

  // When the loop must wake to draw: a pending frame at the next refresh,
  // the cursor at its next blink.
  double nextDrawing(double t) const {
    double wake = kForever;
    if (frame_pending_ || window_damaged_) wake = std::max(t, last_draw_ + refresh_seconds_);
    if (cursor_visible_ || cursor_drawn_on_) {
      const double phase = std::floor((t - blink_origin_) / kCursorBlinkSeconds) + 1;
      wake = std::min(wake, blink_origin_ + phase * kCursorBlinkSeconds);
    }
    return wake;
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
      blink(t);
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
    under_cursor_.clear();
    cursor_drawn_on_ = cursorOn(t);
    if (cursor_drawn_on_) paintCursor(window);
    SDL_UpdateWindowSurface(window_);
    last_draw_ = t;
    frame_pending_ = false;
    window_damaged_ = false;
  }

  // The cursor's blink changes only its own few pixels on the screen.
  void blink(double t) {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (window == nullptr) return;
    cursor_drawn_on_ = cursorOn(t);
    if (cursor_drawn_on_) {
      paintCursor(window);
    } else {
      restoreUnderCursor(window);
    }
    SDL_UpdateWindowSurfaceRects(window_, &cursor_rect_, 1);
    last_draw_ = t;
  }

  // An underline over the last two pixel rows of the cell; what it covers
  // is kept to put back when it blinks off.
  void paintCursor(SDL_Surface* window) {
    const auto to_view_x = [&](int x) { return view_.x + x * view_.w / frame_width_; };
    const auto to_view_y = [&](int y) { return view_.y + y * view_.h / frame_height_; };
    const int left = (cursor_column_ - 1) * cursor_width_;
    const int bottom = cursor_row_ * cursor_height_;
    SDL_Rect underline{to_view_x(left), to_view_y(bottom - 2), 0, 0};
    underline.w = to_view_x(left + cursor_width_) - underline.x;
    underline.h = to_view_y(bottom) - underline.y;
    const SDL_Rect whole{0, 0, window->w, window->h};
    if (!SDL_IntersectRect(&underline, &whole, &cursor_rect_)) return;
    copyUnderCursor(window, true);
    SDL_FillRect(window, &cursor_rect_,
                 SDL_MapRGB(window->format, (cursor_colour_ >> 16) & 0xFF,
                            (cursor_colour_ >> 8) & 0xFF, cursor_colour_ & 0xFF));
  }

  void restoreUnderCursor(SDL_Surface* window) {
    if (!under_cursor_.empty()) copyUnderCursor(window, false);
  }

  // Keeps (or puts back) the pixels under the cursor's rectangle.
  void copyUnderCursor(SDL_Surface* window, bool keep) {
    const int bytes_per_pixel = window->format->BytesPerPixel;
    const auto row_bytes = static_cast<std::size_t>(cursor_rect_.w * bytes_per_pixel);
    if (keep) under_cursor_.resize(row_bytes * static_cast<std::size_t>(cursor_rect_.h));
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return;
    for (int row = 0; row < cursor_rect_.h; ++row) {
      auto* pixels = static_cast<std::uint8_t*>(window->pixels) +
                     static_cast<std::ptrdiff_t>(cursor_rect_.y + row) * window->pitch +
                     cursor_rect_.x * bytes_per_pixel;
      auto* kept = under_cursor_.data() + static_cast<std::size_t>(row) * row_bytes;
      if (keep) {
        std::memcpy(kept, pixels, row_bytes);
      } else {
        std::memcpy(pixels, kept, row_bytes);
      }
    }
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
  }

  void waitForDismissal() {
    for (;;) {
      drawIfDue(now());
      const double wake = nextDrawing(now());
      SDL_Event event;
      const bool got = std::isinf(wake)
                           ? SDL_WaitEvent(&event) == 1
                           : SDL_WaitEventTimeout(&event, Milliseconds(wake - now()) + 1) == 1;
      if (!got) continue;
      if (event.type == SDL_KEYDOWN || event.type == SDL_QUIT ||
          (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        return;
      }
      handle(event);
      queued_.clear();
    }
  }

  const std::chrono::steady_clock::time_point start_;
  const std::string record_audio_path_;

  SDL_Window* window_ = nullptr;
  Uint32 wake_event_ = 0;
  double last_event_look_ = -1;

  std::vector<std::uint32_t> frame_;
  int frame_width_ = 0, frame_height_ = 0;
  bool frame_pending_ = false;
  bool window_damaged_ = false;
  double refresh_seconds_ = 1.0 / 60;
  double last_draw_ = -1;

  bool cursor_visible_ = false;
  bool cursor_drawn_on_ = false;
  int cursor_row_ = 0, cursor_column_ = 0, cursor_width_ = 8, cursor_height_ = 16;
  std::uint32_t cursor_colour_ = 0;
  SDL_Rect view_{0, 0, 0, 0};
  SDL_Rect cursor_rect_{0, 0, 0, 0};
  std::vector<std::uint8_t> under_cursor_;
  double blink_origin_ = 0;

  std::deque<InputEvent> queued_;
  bool close_requested_ = false;

  SpeakerRecord record_;
  SoundCard sound_card_;
};

}  // namespace

std::unique_ptr<Host> MakeWindowHost(const WindowOptions& options) {
  auto host = std::make_unique<WindowHost>(options);
  if (!host->open(options)) return nullptr;
  return host;
}

}  // namespace duvo
