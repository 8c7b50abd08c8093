#include "platform/hosts/window/window_picture.h"

#include <algorithm>
#include <cstddef>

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

namespace {

// The window's pixels outside the picture, black.
void FillAround(SDL_Surface* pixels, const SDL_Rect& view) {
  const Uint32 black = SDL_MapRGB(pixels->format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, pixels->w, view.y},
      {0, view.y + view.h, pixels->w, pixels->h - view.y - view.h},
      {0, view.y, view.x, view.h},
      {view.x + view.w, view.y, pixels->w - view.x - view.w, view.h},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(pixels, &bar, black);
  }
}

// The frame at a whole number of times its size into a window of its own
// pixel format: each pixel repeated along its row, each row repeated. False
// when the view is no such multiple, for the general blit.
bool CopyWholeTimes(const std::vector<std::uint32_t>& frame, int width, int height,
                    SDL_Surface* pixels, const SDL_Rect& view) {
  const int times = view.w / width;
  if (times < 1 || view.w != times * width || view.h != times * height ||
      pixels->format->BytesPerPixel != 4 || pixels->format->Rmask != 0xFF0000 ||
      pixels->format->Gmask != 0xFF00 || pixels->format->Bmask != 0xFF) {
    return false;
  }
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) return false;
  auto* base = static_cast<std::uint8_t*>(pixels->pixels);
  for (int y = 0; y < height; ++y) {
    auto* first = reinterpret_cast<std::uint32_t*>(
                      base + static_cast<std::ptrdiff_t>(view.y + y * times) * pixels->pitch) +
                  view.x;
    const std::uint32_t* from = frame.data() + static_cast<std::size_t>(y) * width;
    if (times == 2) {
      // The built-in machine's picture in a window of 640x480: the common case.
      for (int x = 0; x < width; ++x) first[2 * x] = first[2 * x + 1] = from[x];
    } else {
      for (int x = 0; x < width; ++x) std::fill_n(first + x * times, times, from[x]);
    }
    for (int again = 1; again < times; ++again) {
      std::copy_n(
          first, view.w,
          reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(first) +
                                           static_cast<std::ptrdiff_t>(again) * pixels->pitch));
    }
  }
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
  return true;
}

}  // namespace

void WindowPicture::draw(SDL_Window* window, double t) {
  frame_pending_ = false;
  window_damaged_ = false;
  // Without a surface (a window made very small) there is nothing to draw
  // on; the window's next change of size brings it back.
  SDL_Surface* pixels = SDL_GetWindowSurface(window);
  if (pixels == nullptr) return;
  view_ = ViewRect(pixels->w, pixels->h);
  FillAround(pixels, view_);
  const bool copied = frame_width_ > 0 && frame_height_ > 0 &&
                      CopyWholeTimes(frame_, frame_width_, frame_height_, pixels, view_);
  SDL_Surface* frame =
      copied || frame_width_ <= 0 || frame_height_ <= 0
          ? nullptr
          : SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), frame_width_, frame_height_, 32,
                                               frame_width_ * 4, SDL_PIXELFORMAT_RGB888);
  if (frame != nullptr) {
    // The frame's 0xFFRRGGBB pixels as they are; the blit scales them.
    SDL_BlitScaled(frame, nullptr, pixels, &view_);
    SDL_FreeSurface(frame);
  } else if (!copied) {
    SDL_FillRect(pixels, &view_, SDL_MapRGB(pixels->format, 0, 0, 0));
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
