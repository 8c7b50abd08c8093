// The window's picture: the last frame presented, drawn in its look into the
// window's own pixels as a 4:3 view, with the text cursor over it. Frames
// are drawn at once but paced to one a refresh when they come in a stream.
// The pixels are the window system's window surface; where that has fewer
// pixels than the display gives the window (a high-density display under
// Wayland, where there is none at all), they are a texture of the window's
// whole drawable size, drawn by the window system's renderer.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/shared/monitor_look.h"
#include "platform/hosts/window/blinking_cursor.h"
#include "platform/internal/screen.h"

namespace duvo {

class WindowPicture {
 public:
  WindowPicture() = default;
  ~WindowPicture() { detach(); }
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // Takes the window to draw in; false when it can be drawn in neither way.
  bool attach(SDL_Window* window);
  // Lets the window go, before it is destroyed.
  void detach();

  void setRefreshSeconds(double seconds) { refresh_seconds_ = seconds; }
  // The look, drawn from the next drawing on.
  void setLook(Look look) {
    look_ = look;
    damage();
  }
  Look look() const { return look_; }

  // Takes the screen presented at t as the frame to draw next.
  void take(const Screen& screen, double t);
  // Marks the window as having lost its pixels: it is drawn again at once.
  void damage() {
    window_damaged_ = true;
    monitor_.forgetSurface();
  }
  // Whether a frame or a redraw waits to be drawn.
  bool drawPending() const { return frame_pending_ || window_damaged_; }

  // When the loop must wake to draw: a pending frame when due, the cursor at
  // its next blink.
  double nextDrawing(double t) const { return std::min(frameDue(), cursor_.nextChange(t)); }

  // Draws what is due at t; true when a frame was drawn. A redraw of the
  // damaged window and a blink of the cursor do not hold back the next frame.
  bool drawIfDue(SDL_Window* window, double t);
  // Draws the whole picture at t, due or not.
  void draw(SDL_Window* window, double t);

  // The largest 4:3 picture a window of width x height holds, in its middle.
  static SDL_Rect ViewRect(int width, int height);

  // What the window shows now, 0x00RRGGBB a pixel, row by row; its width
  // and height in pixels. Empty when it has nothing to show.
  struct Shown {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
  };
  Shown whatIsShown(SDL_Window* window);

 private:
  double frameDue() const;
  void drawFrame(SDL_Surface* pixels);
  // The pixels to draw on: the window's surface, or the texture's.
  SDL_Surface* pixelsOf(SDL_Window* window);
  // Shows what changed in them: the rect, or all when it is null.
  void show(SDL_Window* window, const SDL_Rect* changed);

  std::vector<std::uint32_t> frame_;
  int frame_width_ = 0, frame_height_ = 0;
  bool frame_pending_ = false;
  bool window_damaged_ = false;
  double refresh_seconds_ = 1.0 / 60;
  double last_frame_draw_ = -kForever;

  Look look_ = Look::Sharp;
  MonitorLook monitor_;
  std::vector<std::uint32_t> converted_;  // for a window whose pixels are not 0x00RRGGBB

  // The renderer's way: a texture and the pixels it is filled from.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> texture_pixels_;
  SDL_Surface* texture_surface_ = nullptr;

  SDL_Rect view_{0, 0, 0, 0};
  BlinkingCursor cursor_;
};

}  // namespace duvo
