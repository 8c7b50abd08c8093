// What a window manager does for the window, done by the window itself on
// an X display that has none (a bare X server, a kiosk): full screen as
// the whole screen, and back to where it was; the keyboard taken back after
// another program's window had it. Where a window manager runs, or the
// display is not X, it is asked as SDL asks it, and nothing more is done.
#pragma once

#include <SDL.h>

namespace duvo {

// The window's place before full screen, to go back to.
struct WindowedPlace {
  SDL_Rect rect{0, 0, 0, 0};
  bool kept = false;
};

// After SDL put the window in or out of full screen.
void FitFullScreen(SDL_Window* window, bool fullscreen, WindowedPlace& windowed);

// The keyboard to the window.
void TakeKeyboard(SDL_Window* window);

}  // namespace duvo
