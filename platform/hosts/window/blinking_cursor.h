// The window's text cursor: an underline that blinks, drawn over the
// picture and taken off again by putting back the few pixels it covered.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/hosts/shared/text_cursor.h"
#include "platform/internal/screen.h"

namespace duvo {

class BlinkingCursor {
 public:
  static constexpr double kBlinkSeconds = 0.25;  // each of on and off

  // The cursor of the screen presented at t: it shows at once where it moved to.
  void place(const Screen& screen, double t);

  // Whether its blink is due to change at t, and when it changes next
  // (kForever when it neither shows nor stands drawn).
  bool changesAt(double t) const { return on(t) != drawn_on_; }
  double nextChange(double t) const;

  // Draws it as due at t over a picture just drawn: view is where the
  // frame of frame_width x frame_height pixels went in the window.
  void drawOverPicture(SDL_Surface* window, const SDL_Rect& view, int frame_width, int frame_height,
                       double t);
  // Draws or takes it off as due at t over the picture on surface; the
  // rectangle that changed.
  SDL_Rect blink(SDL_Surface* surface, double t);

 private:
  bool on(double t) const;
  void paint(SDL_Surface* window);
  void copyUnder(SDL_Surface* window, bool keep);

  bool visible_ = false;
  bool drawn_on_ = false;
  TextCursor shape_;
  std::uint32_t colour_ = 0;
  double blink_origin_ = 0;
  SDL_Rect view_{0, 0, 0, 0};
  int frame_width_ = 0, frame_height_ = 0;
  SDL_Rect rect_{0, 0, 0, 0};  // in the window, where it was drawn last
  std::vector<std::uint8_t> under_;
};

}  // namespace duvo
