// Presses keys in the one named top-level window of an X display, as a user
// would: `duvo_x_keys KEYSYM...` (X keysym names: Return, F1, a).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace {

// The last mapped child of the root window that has a name.
Window NamedWindow(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    char* name = nullptr;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state == IsViewable && XFetchName(display, children[i], &name) && name) {
      found = children[i];
    }
    if (name != nullptr) XFree(name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::cerr << "duvo_x_keys: no X display\n";
    return 2;
  }
  const Window window = NamedWindow(display);
  if (window == 0) {
    std::cerr << "duvo_x_keys: no window\n";
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const KeySym key = XStringToKeysym(argv[i]);
    const KeyCode code = key == NoSymbol ? 0 : XKeysymToKeycode(display, key);
    if (code == 0) {
      std::cerr << "duvo_x_keys: no key " << argv[i] << "\n";
      return 2;
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(display);
  return 0;
}
