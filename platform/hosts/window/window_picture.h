// The window's picture: the last frame presented, scaled into the window's
// pixels as a 4:3 view, with the text cursor over it. Frames are drawn at
// once but paced to one a refresh when they come in a stream.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/window/blinking_cursor.h"
#include "platform/internal/screen.h"

namespace duvo {

class WindowPicture {
 public:
  void setRefreshSeconds(double seconds) { refresh_seconds_ = seconds; }

  // Takes the screen presented at t as the frame to draw next.
  void take(const Screen& screen, double t);
  // Marks the window as having lost its pixels: it is drawn again at once.
  void damage() { window_damaged_ = true; }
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

 private:
  double frameDue() const;

  std::vector<std::uint32_t> frame_;
  int frame_width_ = 0, frame_height_ = 0;
  bool frame_pending_ = false;
  bool window_damaged_ = false;
  double refresh_seconds_ = 1.0 / 60;
  double last_frame_draw_ = -kForever;

  SDL_Rect view_{0, 0, 0, 0};
  BlinkingCursor cursor_;
};

}  // namespace duvo
