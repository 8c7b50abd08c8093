#include "platform/hosts/window/window_picture.h"

#include <algorithm>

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
  view_ = ViewRect(pixels->w, pixels->h);
  drawFrame(pixels);
  cursor_.drawOverPicture(pixels, view_, frame_width_, frame_height_, t);
  SDL_UpdateWindowSurface(window);
}

// The look draws 0x00RRGGBB pixels: straight into a window that has them,
// through a copy into any other.
void WindowPicture::drawFrame(SDL_Surface* pixels) {
  const RgbPicture picture{frame_.data(), frame_width_, frame_height_};
  const bool direct = pixels->format->BytesPerPixel == 4 && pixels->format->Rmask == 0xFF0000 &&
                      pixels->format->Gmask == 0xFF00 && pixels->format->Bmask == 0xFF;
  if (direct) {
    if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) return;
    monitor_.drawWhole(
        look_, picture,
        {static_cast<std::uint32_t*>(pixels->pixels), pixels->w, pixels->h, pixels->pitch / 4});
    if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
    return;
  }
  converted_.resize(static_cast<std::size_t>(pixels->w) * static_cast<std::size_t>(pixels->h));
  monitor_.forgetSurface();
  monitor_.drawWhole(look_, picture, {converted_.data(), pixels->w, pixels->h, pixels->w});
  SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormatFrom(converted_.data(), pixels->w, pixels->h,
                                                         32, pixels->w * 4, SDL_PIXELFORMAT_RGB888);
  if (copy == nullptr) return;
  SDL_BlitSurface(copy, nullptr, pixels, nullptr);
  SDL_FreeSurface(copy);
}

WindowPicture::Shown WindowPicture::WhatIsShown(SDL_Window* window) {
  Shown shown;
  SDL_Surface* pixels = SDL_GetWindowSurface(window);
  if (pixels == nullptr) return shown;
  SDL_Surface* copy =
      SDL_CreateRGBSurfaceWithFormat(0, pixels->w, pixels->h, 32, SDL_PIXELFORMAT_RGB888);
  if (copy == nullptr) return shown;
  if (SDL_BlitSurface(pixels, nullptr, copy, nullptr) == 0 &&
      (!SDL_MUSTLOCK(copy) || SDL_LockSurface(copy) == 0)) {
    shown.width = copy->w;
    shown.height = copy->h;
    shown.pixels.resize(static_cast<std::size_t>(copy->w) * static_cast<std::size_t>(copy->h));
    for (int y = 0; y < copy->h; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(copy->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * copy->pitch);
      std::copy_n(row, copy->w, shown.pixels.begin() + static_cast<std::ptrdiff_t>(y) * copy->w);
    }
    if (SDL_MUSTLOCK(copy)) SDL_UnlockSurface(copy);
  }
  SDL_FreeSurface(copy);
  return shown;
}

SDL_Rect WindowPicture::ViewRect(int width, int height) {
  const PictureRect rect = FourByThreeRect(width, height);
  return {rect.x, rect.y, rect.width, rect.height};
}

}  // namespace duvo
