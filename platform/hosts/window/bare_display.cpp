/*
 * Moves, raises and focuses the window through direct Xlib calls, but only once OnBareDisplay has
 * found an X11 window on a display with no window manager. FitFullScreen saves the windowed place
 * in the caller's WindowedPlace on the way in and reads it on the way out, so the same object must
 * be passed both times. Builds without DUVO_WINDOW_X11 keep just the SDL raise.
 */
#include "platform/hosts/window/bare_display.h"

#include <SDL_syswm.h>

#include <optional>

#ifdef DUVO_WINDOW_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace duvo {

#ifdef DUVO_WINDOW_X11
namespace {

struct BareWindow {
  Display* display;
  Window window;
};

// The window's X display and window where that display has no window
// manager (none has named itself on the root window, as EWMH has them do).
std::optional<BareWindow> OnBareDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  Display* display = info.info.x11.display;
  // True means look up without creating: 0 says no client has ever interned the name, so the
  // display counts as bare.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != 0) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool named =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &left, &data) == Success &&
        type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    if (named) return std::nullopt;
  }
  return BareWindow{display, info.info.x11.window};
}

}  // namespace

void FitFullScreen(SDL_Window* window, bool fullscreen, WindowedPlace& windowed) {
  const std::optional<BareWindow> bare = OnBareDisplay(window);
  if (!bare) return;
  if (fullscreen) {
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    // Attributes give a position relative to the parent window, so the origin is translated to
    // root coordinates, which the later move back uses.
    if (XGetWindowAttributes(bare->display, bare->window, &attributes) &&
        XTranslateCoordinates(bare->display, bare->window, DefaultRootWindow(bare->display), 0, 0,
                              &x, &y, &child)) {
      windowed = {{x, y, attributes.width, attributes.height}, true};
    }
    SDL_Rect screen{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
    XMoveResizeWindow(bare->display, bare->window, screen.x, screen.y,
                      static_cast<unsigned>(screen.w), static_cast<unsigned>(screen.h));
    XRaiseWindow(bare->display, bare->window);
  } else if (windowed.kept) {
    XMoveResizeWindow(bare->display, bare->window, windowed.rect.x, windowed.rect.y,
                      static_cast<unsigned>(windowed.rect.w),
                      static_cast<unsigned>(windowed.rect.h));
  }
  // Xlib buffers requests; without the flush the move could wait for some later call.
  XFlush(bare->display);
}

void TakeKeyboard(SDL_Window* window) {
  SDL_RaiseWindow(window);
  if (const std::optional<BareWindow> bare = OnBareDisplay(window)) {
    XSetInputFocus(bare->display, bare->window, RevertToParent, CurrentTime);
    XFlush(bare->display);
  }
}

#else

void FitFullScreen(SDL_Window*, bool, WindowedPlace&) {}

void TakeKeyboard(SDL_Window* window) {
  SDL_RaiseWindow(window);
}

#endif

}  // namespace duvo
