#include "platform/hosts/window/blinking_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host.h"
#include "platform/hosts/shared/rgb_frame.h"

namespace duvo {

void BlinkingCursor::place(const Screen& screen, double t) {
  const std::optional<TextCursor> cursor = TextCursorOf(screen);
  const bool moved =
      !visible_ || !cursor || cursor->left != shape_.left || cursor->top != shape_.top;
  visible_ = cursor.has_value();
  if (!cursor) return;
  shape_ = *cursor;
  colour_ = RgbOf(screen.palette[cursor->colour]);
  if (moved) blink_origin_ = t;
}

bool BlinkingCursor::on(double t) const {
  return visible_ && std::fmod(t - blink_origin_, 2 * kBlinkSeconds) < kBlinkSeconds;
}

double BlinkingCursor::nextChange(double t) const {
  if (!visible_ && !drawn_on_) return kForever;
  const double phase = std::floor((t - blink_origin_) / kBlinkSeconds) + 1;
  return blink_origin_ + phase * kBlinkSeconds;
}

void BlinkingCursor::drawOverPicture(SDL_Surface* window, const SDL_Rect& view, int frame_width,
                                     int frame_height, double t) {
  view_ = view;
  frame_width_ = frame_width;
  frame_height_ = frame_height;
  under_.clear();
  drawn_on_ = on(t);
  if (drawn_on_) paint(window);
}

SDL_Rect BlinkingCursor::blink(SDL_Surface* surface, double t) {
  drawn_on_ = on(t);
  if (drawn_on_) {
    paint(surface);
  } else if (!under_.empty()) {
    copyUnder(surface, false);
  }
  return rect_;
}

// What it covers is kept to put back when it blinks off.
void BlinkingCursor::paint(SDL_Surface* window) {
  const auto to_view_x = [&](int x) { return view_.x + x * view_.w / frame_width_; };
  const auto to_view_y = [&](int y) { return view_.y + y * view_.h / frame_height_; };
  SDL_Rect underline{to_view_x(shape_.left), to_view_y(shape_.top), 0, 0};
  underline.w = to_view_x(shape_.left + shape_.width) - underline.x;
  underline.h = to_view_y(shape_.top + shape_.height) - underline.y;
  const SDL_Rect whole{0, 0, window->w, window->h};
  if (!SDL_IntersectRect(&underline, &whole, &rect_)) return;
  copyUnder(window, true);
  SDL_FillRect(
      window, &rect_,
      SDL_MapRGB(window->format, (colour_ >> 16) & 0xFF, (colour_ >> 8) & 0xFF, colour_ & 0xFF));
}

// Keeps (or puts back) the pixels under the cursor's rectangle.
void BlinkingCursor::copyUnder(SDL_Surface* window, bool keep) {
  const int bytes_per_pixel = window->format->BytesPerPixel;
  const auto row_bytes = static_cast<std::size_t>(rect_.w * bytes_per_pixel);
  if (keep) under_.resize(row_bytes * static_cast<std::size_t>(rect_.h));
  if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return;
  for (int row = 0; row < rect_.h; ++row) {
    auto* pixels = static_cast<std::uint8_t*>(window->pixels) +
                   static_cast<std::ptrdiff_t>(rect_.y + row) * window->pitch +
                   rect_.x * bytes_per_pixel;
    auto* kept = under_.data() + static_cast<std::size_t>(row) * row_bytes;
    if (keep) {
      std::memcpy(kept, pixels, row_bytes);
    } else {
      std::memcpy(pixels, kept, row_bytes);
    }
  }
  if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
}

}  // namespace duvo
