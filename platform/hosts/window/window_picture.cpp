#include "platform/hosts/window/window_picture.h"

#include "platform/hosts/shared/rgb_frame.h"

namespace duvo {

void WindowPicture::take(const Screen& screen, double t) {
  FillRgbFrame(screen, frame_);
  frame_width_ = screen.width;
  frame_height_ = screen.height;
  cursor_.place(screen, t);
  frame_pending_ = true;
}

// A frame is drawn at once unless another was drawn less than a refresh
// ago: the refresh only paces a stream of frames.
double WindowPicture::frameDue() const {
  if (window_damaged_) return 0;
  return frame_pending_ ? last_frame_draw_ + refresh_seconds_ : kForever;
}

bool WindowPicture::drawIfDue(SDL_Window* window, double t) {
  if (t >= frameDue()) {
    const bool frame = frame_pending_;
    draw(window, t);
    if (frame) last_frame_draw_ = t;
    return frame;
  }
  if (cursor_.changesAt(t)) cursor_.blink(window, t);
  return false;
}

void WindowPicture::draw(SDL_Window* window, double t) {
  frame_pending_ = false;
  window_damaged_ = false;
  // Without a surface (a window made very small) there is nothing to draw
  // on; the window's next change of size brings it back.
  SDL_Surface* pixels = SDL_GetWindowSurface(window);
  if (pixels == nullptr) return;
  SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 0, 0, 0));
  view_ = ViewRect(pixels->w, pixels->h);
  if (frame_width_ > 0 && frame_height_ > 0) {
    // The frame's 0xFFRRGGBB pixels as they are; the blit scales them.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        frame_.data(), frame_width_, frame_height_, 32, frame_width_ * 4, SDL_PIXELFORMAT_RGB888);
    if (frame != nullptr) {
      SDL_BlitScaled(frame, nullptr, pixels, &view_);
      SDL_FreeSurface(frame);
    }
  }
  cursor_.drawOverPicture(pixels, view_, frame_width_, frame_height_, t);
  SDL_UpdateWindowSurface(window);
}

SDL_Rect WindowPicture::ViewRect(int width, int height) {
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

}  // namespace duvo
