// Times the window host as its user sees it, on an X server with a black
// root (Xvfb -br): keys go in through the test extension; the screen's
// changes come out through the damage extension and are checked against a
// copy of the screen, so that a redraw that shows nothing new (a black
// cursor blinking on black) does not count.
//   window_latency_bench first-frame RUNS COMMAND... [-- OTHER...]
//                                                     exec to first frame
//   window_latency_bench boot COMMAND...              first frame to the splash picture
//   window_latency_bench keys splash|prompt|prompt-focus TRIALS COMMAND...
//   window_latency_bench machine-keys TRIALS COMMAND...
//                                 SPACE held to the picture turning white, on
//                                 an MSX cartridge that shows SPACE so
//   window_latency_bench machine-pace SECONDS WARMUP COMMAND...
//                                 the window's changes a second and the
//                                 command's share of a core, after WARMUP s
//   window_latency_bench sound-gaps FILE
//                                 silences in a sound card's output (mono
//                                 16-bit, 44.1 kHz, as SDL's disk driver
//                                 writes it) between its first and last sound
// Prints figures in milliseconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The whole screen as the server shows it, kept up to date from its damage.
class ScreenWatch {
 public:
  ScreenWatch() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("no X display (DISPLAY)");
    int error_base = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base)) {
      throw std::runtime_error("the X server has no damage extension");
    }
    if (!XTestQueryExtension(display_, &error_base, &error_base, &major, &minor)) {
      throw std::runtime_error("the X server has no test extension");
    }
    // A window that went away between its event and a look at it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    root_ = DefaultRootWindow(display_);
    width_ = DisplayWidth(display_, DefaultScreen(display_));
    height_ = DisplayHeight(display_, DefaultScreen(display_));
    mirror_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XDamageCreate(display_, root_, XDamageReportRawRectangles);
    XSync(display_, False);
    refresh({0, 0, static_cast<unsigned short>(width_), static_cast<unsigned short>(height_)});
  }
  ~ScreenWatch() { XCloseDisplay(display_); }
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  // When the next change that shows (and, if asked, shows something not
  // black) reached this process; nothing by the time until.
  std::optional<double> nextChange(double until, bool not_black = false) {
    for (;;) {
      while (XPending(display_) == 0) {
        const double left = until - Seconds();
        if (left <= 0) return std::nullopt;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::ceil(left * 1000)));
      }
      const double received = Seconds();
      std::vector<XRectangle> areas;
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == damage_event_ + XDamageNotify) {
          areas.push_back(reinterpret_cast<XDamageNotifyEvent&>(event).area);
        } else if (event.type == MapNotify && mapped_ == 0) {
          mapped_ = event.xmap.window;
          mapped_seconds_ = received;
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == mapped_) {
          mapped_ = 0;
        }
      }
      bool shown = false;
      for (const XRectangle& area : areas) shown |= refresh(area) && (!not_black || anyLit(area));
      if (shown) return received;
    }
  }

  // Waits until nothing new has shown for quiet seconds; false when the
  // screen kept changing until the time limit.
  bool settle(double quiet, double limit = 20) {
    const double give_up = Seconds() + limit;
    while (Seconds() < give_up) {
      if (!nextChange(std::min(give_up, Seconds() + quiet))) return true;
    }
    return false;
  }

  // The first top-level window mapped since the last forget().
  Window mapped() const { return mapped_; }
  double mappedSeconds() const { return mapped_seconds_; }
  void forget() { mapped_ = 0; }

  // The colour at the middle of the mapped window, 0xRRGGBB.
  std::uint32_t middleOfWindow() {
    XWindowAttributes attributes{};
    if (mapped_ == 0 || !XGetWindowAttributes(display_, mapped_, &attributes)) return 0;
    const int x = std::clamp(attributes.x + attributes.width / 2, 0, width_ - 1);
    const int y = std::clamp(attributes.y + attributes.height / 2, 0, height_ - 1);
    return mirror_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }

  void focus(Window window) {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }
  // The focus goes to the root and comes back, as when the user looks at
  // another window for a moment.
  void focusAwayAndBack(Window window) {
    focus(root_);
    focus(window);
  }

  // When the middle of the mapped window, read from the server itself after
  // each change it reports, first meets the test; nothing by until. The
  // time is taken once the pixel has come back, so a change is never
  // timed before it showed.
  std::optional<double> awaitMiddle(bool (*test)(std::uint32_t), double until) {
    for (;;) {
      XWindowAttributes attributes{};
      if (mapped_ == 0 || !XGetWindowAttributes(display_, mapped_, &attributes))
        return std::nullopt;
      XImage* image = XGetImage(display_, root_, attributes.x + attributes.width / 2,
                                attributes.y + attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
      if (image == nullptr) return std::nullopt;
      const auto colour = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
      XDestroyImage(image);
      const double seen = Seconds();
      if (test(colour)) return seen;
      while (XPending(display_) == 0) {
        const double left = until - Seconds();
        if (left <= 0) return std::nullopt;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::ceil(left * 1000)));
      }
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
      }
    }
  }

  // A key down or up alone; the time just before it went out.
  double hold(KeySym key, bool down) {
    const KeyCode code = XKeysymToKeycode(display_, key);
    const double sent = Seconds();
    XTestFakeKeyEvent(display_, code, down ? True : False, 0);
    XFlush(display_);
    return sent;
  }

  // Presses and releases a key; the time just before it went out.
  double press(KeySym key) {
    const KeyCode code = XKeysymToKeycode(display_, key);
    const double sent = Seconds();
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XFlush(display_);
    return sent;
  }

 private:
  // Takes the area from the server into the copy; true when it differed.
  bool refresh(XRectangle area) {
    const int x = area.x, y = area.y;
    const int w = std::min<int>(area.width, width_ - x),
              h = std::min<int>(area.height, height_ - y);
    if (w <= 0 || h <= 0) return false;
    XImage* image = XGetImage(display_, root_, x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool changed = false;
    for (int row = 0; row < h; ++row) {
      for (int column = 0; column < w; ++column) {
        const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
        std::uint32_t& kept =
            mirror_[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x + column)];
        changed |= kept != pixel;
        kept = pixel;
      }
    }
    XDestroyImage(image);
    return changed;
  }

  bool anyLit(XRectangle area) const {
    for (int row = area.y; row < std::min<int>(height_, area.y + area.height); ++row) {
      for (int column = area.x; column < std::min<int>(width_, area.x + area.width); ++column) {
        if (mirror_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(column)] != 0) {
          return true;
        }
      }
    }
    return false;
  }

  Display* display_;
  Window root_ = 0;
  int damage_event_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> mirror_;
  Window mapped_ = 0;
  double mapped_seconds_ = 0;
};

class Child {
 public:
  explicit Child(const std::vector<std::string>& command) {
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      // Its messages would mix with the figures.
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ <= 0) return;
    // Some programs take no notice of the polite signal.
    kill(pid_, SIGTERM);
    int status = 0;
    for (int tries = 0; tries < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++tries) Sleep(0.01);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Processor seconds the child has used, all its threads.
  double processorSeconds() const {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
    if (stat == nullptr) return 0;
    char text[1024] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    // After the name in parentheses: state and 10 fields, then utime, stime.
    const char* after_name = std::strrchr(text, ')');
    if (after_name == nullptr || length == 0) return 0;
    unsigned long long user = 0, system = 0;
    if (std::sscanf(after_name + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user,
                    &system) != 2) {
      return 0;
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  pid_t pid_ = -1;
};

struct Figures {
  std::vector<double> milliseconds;

  void add(double seconds) { milliseconds.push_back(seconds * 1000); }
  void print(const char* what) {
    std::sort(milliseconds.begin(), milliseconds.end());
    const std::size_t n = milliseconds.size();
    if (n == 0) {
      std::printf("%-46s no figures\n", what);
      return;
    }
    const auto at = [&](double share) {
      return milliseconds[std::min(n - 1, static_cast<std::size_t>(std::ceil(share * n)) - 1)];
    };
    std::printf("%-46s median %7.2f   p95 %7.2f   min %7.2f   max %7.2f ms   (n %zu)\n", what,
                at(0.5), at(0.95), milliseconds.front(), milliseconds.back(), n);
  }
};

std::vector<std::string> Command(int argc, char** argv, int first) {
  return {argv + first, argv + argc};
}

// One exec to first frame, with when its window was mapped; false when no
// frame came within 10 s.
bool TimeFirstFrame(ScreenWatch& screen, const std::vector<std::string>& command, Figures& mapped,
                    Figures& drawn) {
  screen.settle(0.2);
  screen.forget();
  const double start = Seconds();
  Child child(command);
  const auto first = screen.nextChange(start + 10, true);
  if (!first) return false;
  drawn.add(*first - start);
  if (screen.mapped() != 0) mapped.add(screen.mappedSeconds() - start);
  return true;
}

// The runs of two commands take turns, so that both meet the same load.
int FirstFrame(int runs, const std::vector<std::string>& command,
               const std::vector<std::string>& other) {
  ScreenWatch screen;
  Figures mapped, drawn, other_mapped, other_drawn;
  for (int run = 0; run < runs; ++run) {
    if (!TimeFirstFrame(screen, command, mapped, drawn)) {
      std::fprintf(stderr, "run %d: no frame within 10 s\n", run + 1);
    }
    if (!other.empty() && !TimeFirstFrame(screen, other, other_mapped, other_drawn)) {
      std::fprintf(stderr, "run %d of the other: no frame within 10 s\n", run + 1);
    }
  }
  mapped.print(("exec to window mapped, " + command.front()).c_str());
  drawn.print(("exec to first frame, " + command.front()).c_str());
  if (!other.empty()) {
    other_mapped.print(("exec to window mapped, " + other.front()).c_str());
    other_drawn.print(("exec to first frame, " + other.front()).c_str());
  }
  return 0;
}

int Boot(const std::vector<std::string>& command) {
  ScreenWatch screen;
  screen.settle(0.2);
  const double start = Seconds();
  Child child(command);
  const auto first = screen.nextChange(start + 10, true);
  if (!first) {
    std::fprintf(stderr, "no frame within 10 s\n");
    return 1;
  }
  // The boot lines leave the middle of the window black; the picture does not.
  while (const auto change = screen.nextChange(*first + 60)) {
    if (screen.middleOfWindow() != 0) {
      std::printf("exec to first frame %9.2f ms\nfirst frame to splash picture %9.3f s\n",
                  (*first - start) * 1000, *change - *first);
      return 0;
    }
  }
  std::fprintf(stderr, "no splash picture within 60 s\n");
  return 1;
}

int Keys(std::string_view screen_name, int trials, const std::vector<std::string>& command) {
  const bool splash = screen_name == "splash";
  const bool focus_changes = screen_name == "prompt-focus";
  if (!splash && !focus_changes && screen_name != "prompt") {
    std::fprintf(stderr, "keys: splash, prompt or prompt-focus\n");
    return 2;
  }
  ScreenWatch screen;
  screen.settle(0.2);
  screen.forget();
  Child child(command);
  if (!screen.nextChange(Seconds() + 10, true) || screen.mapped() == 0) {
    std::fprintf(stderr, "no window within 10 s\n");
    return 1;
  }
  const Window window = screen.mapped();
  screen.focus(window);
  screen.settle(0.5);
  // Keys at every moment of the cursor's blink and of the window's refresh.
  std::mt19937 random(12);
  std::uniform_real_distribution<double> pause(0, 0.25);
  Figures first_key, second_key;
  int lost = 0;
  const auto timed = [&](KeySym key, Figures& figures) {
    Sleep(pause(random));
    if (focus_changes) screen.focusAwayAndBack(window);
    const double sent = screen.press(key);
    const auto shown = screen.nextChange(sent + 2);
    if (shown) {
      figures.add(*shown - sent);
    } else {
      ++lost;
    }
    screen.settle(0.3);
  };
  for (int trial = 0; trial < trials; ++trial) {
    if (splash) {
      timed(XK_space, first_key);
      // Back to the picture, untimed.
      screen.press(XK_space);
      screen.nextChange(Seconds() + 2);
      screen.settle(0.3);
    } else {
      timed(XK_F1, first_key);
      timed(XK_Return, second_key);
    }
  }
  if (splash) {
    first_key.print("key to pixels, splash picture");
  } else {
    const std::string suffix = focus_changes ? ", focus out and in" : "";
    Figures both{first_key.milliseconds};
    both.milliseconds.insert(both.milliseconds.end(), second_key.milliseconds.begin(),
                             second_key.milliseconds.end());
    first_key.print(("key to pixels, F1 at prompt" + suffix).c_str());
    second_key.print(("key to pixels, Enter at panel" + suffix).c_str());
    both.print(("key to pixels, both" + suffix).c_str());
  }
  if (lost > 0) std::printf("keys that showed nothing within 2 s: %d\n", lost);
  return 0;
}

// 0xRRGGBB as white (all three above C0h), or as the key cartridge's
// magenta (red and blue well above green).
bool White(std::uint32_t colour) {
  return (colour >> 16 & 0xFF) > 0xC0 && (colour >> 8 & 0xFF) > 0xC0 && (colour & 0xFF) > 0xC0;
}
bool Magenta(std::uint32_t colour) {
  const int red = colour >> 16 & 0xFF, green = colour >> 8 & 0xFF, blue = colour & 0xFF;
  return red > green + 0x30 && blue > green + 0x30;
}

// Starts the command and waits for its window to show the key cartridge's
// magenta: the BIOS's logo comes first.
std::optional<Window> AwaitCartridge(ScreenWatch& screen) {
  if (!screen.nextChange(Seconds() + 10, true) || screen.mapped() == 0) return std::nullopt;
  if (!screen.awaitMiddle(Magenta, Seconds() + 20)) return std::nullopt;
  return screen.mapped();
}

int MachineKeys(int trials, const std::vector<std::string>& command) {
  ScreenWatch screen;
  screen.settle(0.2);
  screen.forget();
  Child child(command);
  const auto window = AwaitCartridge(screen);
  if (!window) {
    std::fprintf(stderr, "machine-keys: the cartridge's picture did not come within 30 s\n");
    return 1;
  }
  screen.focus(*window);
  screen.settle(0.5);
  // Keys at every moment of the machine's frame and of the window's refresh.
  std::mt19937 random(21);
  std::uniform_real_distribution<double> pause(0.05, 0.3);
  Figures figures;
  int lost = 0;
  for (int trial = 0; trial < trials; ++trial) {
    Sleep(pause(random));
    const double sent = screen.hold(XK_space, true);
    if (const auto shown = screen.awaitMiddle(White, sent + 2)) {
      figures.add(*shown - sent);
    } else {
      ++lost;
    }
    Sleep(0.05);
    screen.hold(XK_space, false);
    screen.awaitMiddle(Magenta, Seconds() + 2);
  }
  figures.print(("key to picture, " + command.front()).c_str());
  if (lost > 0) std::printf("keys that showed nothing within 2 s: %d\n", lost);
  return 0;
}

int MachinePace(double seconds, double warmup, const std::vector<std::string>& command) {
  ScreenWatch screen;
  screen.settle(0.2);
  screen.forget();
  Child child(command);
  if (!screen.nextChange(Seconds() + 10, true) || screen.mapped() == 0) {
    std::fprintf(stderr, "machine-pace: no window within 10 s\n");
    return 1;
  }
  Sleep(warmup);
  screen.nextChange(Seconds() + 0.1);
  const double start = Seconds();
  const double processor_start = child.processorSeconds();
  int frames = 0;
  while (screen.nextChange(start + seconds)) ++frames;
  const double elapsed = Seconds() - start;
  const double processor = child.processorSeconds() - processor_start;
  std::printf("%-46s %7.2f frames a second, %6.2f %% of a core   (%.0f s)\n",
              command.front().c_str(), frames / elapsed, 100 * processor / elapsed, elapsed);
  return 0;
}

// A gap is this much silence, exact zeros, where a steady sound plays.
constexpr std::size_t kGapSamples = 44;  // 1 ms

int SoundGaps(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) throw std::runtime_error(std::string("cannot read ") + path);
  std::vector<std::int16_t> samples;
  std::int16_t buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 2, 4096, file)) > 0;) {
    samples.insert(samples.end(), buffer, buffer + count);
  }
  std::fclose(file);
  const auto sounding = [](std::int16_t sample) { return sample > 100 || sample < -100; };
  const auto first = std::find_if(samples.begin(), samples.end(), sounding);
  const auto last = std::find_if(samples.rbegin(), samples.rend(), sounding).base();
  if (first >= last) {
    std::printf("sound gaps: no sound in %s\n", path);
    return 1;
  }
  std::size_t gaps = 0, longest = 0, run = 0;
  for (auto sample = first; sample != last; ++sample) {
    run = *sample == 0 ? run + 1 : 0;
    if (run == kGapSamples) ++gaps;
    longest = std::max(longest, run);
  }
  std::printf(
      "sound gaps (1 ms or more of silence): %zu in %.1f s of sound, longest silence %.2f ms\n",
      gaps, static_cast<double>(last - first) / 44100, longest * 1000.0 / 44100);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "first-frame" && argc > 3) {
      std::vector<std::string> command = Command(argc, argv, 3), other;
      const auto split = std::find(command.begin(), command.end(), "--");
      if (split != command.end()) {
        other.assign(split + 1, command.end());
        command.erase(split, command.end());
      }
      if (command.empty()) throw std::runtime_error("first-frame: no command");
      return FirstFrame(std::atoi(argv[2]), command, other);
    }
    if (mode == "boot" && argc > 2) return Boot(Command(argc, argv, 2));
    if (mode == "keys" && argc > 4)
      return Keys(argv[2], std::atoi(argv[3]), Command(argc, argv, 4));
    if (mode == "machine-keys" && argc > 3)
      return MachineKeys(std::atoi(argv[2]), Command(argc, argv, 3));
    if (mode == "machine-pace" && argc > 4)
      return MachinePace(std::atof(argv[2]), std::atof(argv[3]), Command(argc, argv, 4));
    if (mode == "sound-gaps" && argc == 3) return SoundGaps(argv[2]);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "window_latency_bench: %s\n", failure.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: window_latency_bench first-frame RUNS COMMAND... [-- OTHER COMMAND...]\n"
               "       window_latency_bench boot COMMAND...\n"
               "       window_latency_bench keys splash|prompt|prompt-focus TRIALS COMMAND...\n"
               "       window_latency_bench machine-keys TRIALS COMMAND...\n"
               "       window_latency_bench machine-pace SECONDS WARMUP COMMAND...\n"
               "       window_latency_bench sound-gaps FILE\n");
  return 2;
}
