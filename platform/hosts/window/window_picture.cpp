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
  if (cursor_.changesAt(t)) {
    SDL_Surface* pixels = pixelsOf(window);
    if (pixels == nullptr) return false;
    const SDL_Rect changed = cursor_.blink(pixels, t);
    show(window, &changed);
  }
  return false;
}

bool WindowPicture::attach(SDL_Window* window) {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  const SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface != nullptr && surface->w >= width && surface->h >= height) return true;
  renderer_ = SDL_CreateRenderer(window, -1, 0);
  return renderer_ != nullptr;
}

void WindowPicture::detach() {
  if (texture_surface_ != nullptr) SDL_FreeSurface(texture_surface_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  texture_surface_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
}

SDL_Surface* WindowPicture::pixelsOf(SDL_Window* window) {
  if (renderer_ == nullptr) return SDL_GetWindowSurface(window);
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
    return nullptr;
  }
  if (texture_surface_ != nullptr && texture_surface_->w == width &&
      texture_surface_->h == height) {
    return texture_surface_;
  }
  if (texture_surface_ != nullptr) SDL_FreeSurface(texture_surface_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  texture_surface_ = SDL_CreateRGBSurfaceWithFormatFrom(texture_pixels_.data(), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGB888);
  monitor_.forgetSurface();
  if (texture_ == nullptr || texture_surface_ == nullptr) {
    if (texture_surface_ != nullptr) SDL_FreeSurface(texture_surface_);
    texture_surface_ = nullptr;
    return nullptr;
  }
  return texture_surface_;
}

void WindowPicture::show(SDL_Window* window, const SDL_Rect* changed) {
  if (renderer_ == nullptr) {
    if (changed != nullptr) {
      SDL_UpdateWindowSurfaceRects(window, changed, 1);
    } else {
      SDL_UpdateWindowSurface(window);
    }
    return;
  }
  const std::uint32_t* from = texture_pixels_.data();
  if (changed != nullptr) {
    from += static_cast<std::ptrdiff_t>(changed->y) * texture_surface_->w + changed->x;
  }
  SDL_UpdateTexture(texture_, changed, from, texture_surface_->pitch);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowPicture::draw(SDL_Window* window, double t) {
  frame_pending_ = false;
  window_damaged_ = false;
  // Without a surface (a window made very small) there is nothing to draw
  // on; the window's next change of size brings it back.
  SDL_Surface* pixels = pixelsOf(window);
  if (pixels == nullptr) return;
  view_ = ViewRect(pixels->w, pixels->h);
  drawFrame(pixels);
  cursor_.drawOverPicture(pixels, view_, frame_width_, frame_height_, t);
  show(window, nullptr);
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

WindowPicture::Shown WindowPicture::whatIsShown(SDL_Window* window) {
  Shown shown;
  SDL_Surface* pixels = pixelsOf(window);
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
