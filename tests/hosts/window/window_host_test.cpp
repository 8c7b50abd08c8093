// The window host on a virtual X server: keys typed through the server's
// test extension, the window closed as a window manager closes it.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include "assets/icon/icon.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/square_wave.h"
#include "platform/internal/machine.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_run.h"
#include "tests/support/png_file.h"
#include "tests/support/scoped_setting.h"
#include "tests/support/stalled_printer.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wav_file.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None  // End::None below

// SDL starts the system's message bus library, which keeps a buffer to the
// end of the process; that is not the program's leak.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace duvo {
namespace {

using Clock = std::chrono::steady_clock;

bool Eventually(const std::function<bool()>& condition, double seconds = 10) {
  const auto give_up = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < give_up) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// The user at the X server: finds Duvo's window, types, looks and closes.
class XUser {
 public:
  XUser() : display_(XOpenDisplay(nullptr)) {}
  ~XUser() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XUser(const XUser&) = delete;
  XUser& operator=(const XUser&) = delete;

  bool findWindow() {
    return display_ != nullptr && Eventually([&] {
             window_ = DuvoWindow();
             return window_ != 0;
           });
  }

  bool windowExists() { return DuvoWindow() != 0; }

  std::string title() {
    char* name = nullptr;
    std::string text;
    if (XFetchName(display_, window_, &name) && name != nullptr) {
      text = name;
      XFree(name);
    }
    return text;
  }

  // The icon the window gives the window manager: width, height, then a
  // 0xAARRGGBB value a pixel.
  std::vector<unsigned long> icon() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display_, window_, XInternAtom(display_, "_NET_WM_ICON", False), 0,
                           1 << 20, False, AnyPropertyType, &type, &format, &count, &left,
                           &data) == Success &&
        data != nullptr) {
      if (format == 32) {
        // 32-bit items come as longs, which may be sign-extended.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) values.push_back(longs[i] & 0xFFFFFFFFul);
      }
      XFree(data);
    }
    return values;
  }

  // Waits for the title to say text; what it said last.
  std::string awaitTitle(const std::string& text) {
    std::string seen;
    Eventually([&] { return (seen = title()) == text; });
    return seen;
  }

  std::pair<int, int> size() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    return {attributes.width, attributes.height};
  }

  // Where the window's top left corner is on the screen.
  std::pair<int, int> place() {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
  }

  // Whether the keyboard goes to the window.
  bool focused() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus == window_;
  }

  // Keys as the keyboard sends them, to whichever window has it.
  void pressWhereverFocused(KeySym key) {
    const KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }

  // As another program's window does on a display without a window
  // manager: it takes the keyboard, which goes nowhere once it is gone.
  void takeKeyboardAwayAndDrop() {
    const Window other =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display_, other);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    constexpr int kRevertToNone = 0;  // RevertToNone, whose None is undefined here
    XSetInputFocus(display_, other, kRevertToNone, CurrentTime);
    XSync(display_, False);
    XDestroyWindow(display_, other);
    XSync(display_, False);
  }

  // The colour at a point of the window, 0xRRGGBB.
  unsigned long colourAt(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xFFFFFFFF;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  unsigned long middleColour() {
    const auto [width, height] = size();
    return colourAt(width / 2, height / 2);
  }

  // As a user dragging the window's corner (there is no window manager).
  void resize(int width, int height) {
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
  }

  void press(KeySym key, KeySym held = NoSymbol) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display_, key);
    const KeyCode held_code = held == NoSymbol ? 0 : XKeysymToKeycode(display_, held);
    if (held_code != 0) XTestFakeKeyEvent(display_, held_code, True, 0);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    if (held_code != 0) XTestFakeKeyEvent(display_, held_code, False, 0);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }

  // A key pressed with several others held.
  void pressWith(KeySym key, const std::vector<KeySym>& held) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    for (const KeySym modifier : held) {
      XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, 0);
    }
    const KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) {
      XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *modifier), False, 0);
    }
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }

  // A key down, or up, alone.
  void hold(KeySym key, bool down = true) {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? True : False, 0);
    XSync(display_, False);
  }

  void type(const std::string& text) {
    for (const char c : text) press(static_cast<KeySym>(c));
  }

  // What a window manager sends when the user clicks the close button.
  void close() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
  }

 private:
  Window DuvoWindow() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display_, children[i], &name) && name != nullptr) {
          // The title says more while muted, paused or after a screenshot.
          if (std::string(name).starts_with("Duvo") &&
              XGetWindowAttributes(display_, children[i], &attributes) &&
              attributes.map_state == IsViewable) {
            found = children[i];
          }
          XFree(name);
        }
      }
      if (children != nullptr) XFree(children);
    }
    return found;
  }

  Display* display_;
  Window window_ = 0;
};

// Standard error into a pipe while it lives; the first byte that comes runs
// a look (at the screen, say) on the reading thread, as it comes.
class ErrorOutputWatch {
 public:
  explicit ErrorOutputWatch(std::function<void()> on_first_output)
      : on_first_output_(std::move(on_first_output)) {
    int ends[2];
    if (pipe(ends) != 0) return;
    saved_ = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    reader_ = std::thread([this, from = ends[0]] {
      char buffer[256];
      ssize_t count = 0;
      while ((count = read(from, buffer, sizeof buffer)) > 0) {
        if (text_.empty()) on_first_output_();
        text_.append(buffer, static_cast<std::size_t>(count));
      }
      close(from);
    });
  }
  ~ErrorOutputWatch() { text(); }
  ErrorOutputWatch(const ErrorOutputWatch&) = delete;
  ErrorOutputWatch& operator=(const ErrorOutputWatch&) = delete;

  // Puts standard error back; what came meanwhile.
  const std::string& text() {
    if (saved_ >= 0) {
      std::cerr << std::flush;
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    return text_;
  }

 private:
  std::function<void()> on_first_output_;
  int saved_ = -1;
  std::thread reader_;
  std::string text_;
};

class WindowHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = new testing::VirtualDisplay();
    if (!display_->running()) return;
    if (const char* old = std::getenv("DISPLAY")) old_display_ = old;
    setenv("DISPLAY", display_->name().c_str(), 1);
    // A test that hangs must still end on ctest's signal.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }

  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
    if (old_display_.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", old_display_.c_str(), 1);
    }
    unsetenv("SDL_NO_SIGNAL_HANDLERS");
  }

  void SetUp() override {
    if (!display_->running()) GTEST_SKIP() << "no virtual X server (Xvfb)";
  }

  std::unique_ptr<Host> OpenWindow() {
    HostOptions options;
    options.scale = 1;
    options.mute = true;
    return MakeWindowHost(options);
  }

  static inline testing::VirtualDisplay* display_ = nullptr;
  static inline std::string old_display_;
};

TEST_F(WindowHostTest, TypedKeysReachTheProgramAndClosingEndsItWithStatusZero) {
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::atomic<bool> line_read{false};
  std::pair<int, int> window_size;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    window_size = x.size();
    x.type("hi");
    x.press(XK_Return);
    Eventually([&] { return line_read.load(); });
    x.close();
  });
  std::string line;
  const int status = RunOnHost(*host, [&] {
    WriteText("Name");
    line = ReadLine("", false);
    line_read = true;
    WaitSeconds(0);
    WriteText("not closed");
  });
  user.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(line, "hi");
  EXPECT_EQ(window_size, std::make_pair(640, 480));
}

TEST_F(WindowHostTest, TheWindowHasTheDrawnIcon) {
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::vector<unsigned long> icon;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    icon = x.icon();
    x.press(XK_Return);
  });
  const int status = RunOnHost(*host, [] { ReadLine("", false); });
  user.join();
  EXPECT_EQ(status, 0);
  std::vector<unsigned long> drawn = {kIconSize, kIconSize};
  for (std::size_t i = 0; i < kIconPixels.size(); i += 4) {
    drawn.push_back(static_cast<unsigned long>(kIconPixels[i + 3]) << 24 |
                    static_cast<unsigned long>(kIconPixels[i]) << 16 |
                    static_cast<unsigned long>(kIconPixels[i + 1]) << 8 | kIconPixels[i + 2]);
  }
  ASSERT_EQ(icon.size(), drawn.size());
  EXPECT_EQ(icon, drawn);
}

TEST_F(WindowHostTest, AnErrorEndStaysOnViewUntilAKeyIsPressed) {
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::atomic<bool> ended{false};
  std::atomic<bool> on_view_after_end{false};
  std::atomic<bool> window_there_at_error_lines{true};
  unsigned long colour = 0;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    // The whole 320x200 screen in colour 4 shows, stretched, as dark red.
    Eventually([&] { return (colour = x.middleColour()) == 0xAA0000; });
    // The window's own keys leave it on view.
    x.press(XK_F11, XK_Control_L);
    x.awaitTitle("Duvo - paused - muted");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    on_view_after_end = !ended && x.windowExists();
    x.press(XK_space);
  });
  // The lines are for the terminal the window was started from: they come
  // once the window has given the display back.
  ErrorOutputWatch error_output([&] { window_there_at_error_lines = XUser().windowExists(); });
  const int status = RunOnHost(*host, [] {
    SetScreenMode(13);
    DrawLine(0, 0, 319, 199, 4, LineKind::FilledBox);
    EndProgram(1, "An error has occured...\nPlease Try restarting Duvo.\n");
  });
  ended = true;
  const std::string error_text = error_output.text();
  user.join();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(colour, 0xAA0000u);
  EXPECT_TRUE(on_view_after_end);
  EXPECT_EQ(error_text, "An error has occured...\nPlease Try restarting Duvo.\n");
  EXPECT_FALSE(window_there_at_error_lines);
}

TEST_F(WindowHostTest, ClosingWhileThePrinterWaitsEndsWithStatusZero) {
  const auto folder = testing::MakeTemporaryFolder();
  const testing::StalledPrinter stalled((folder / "printer").string());
  ASSERT_TRUE(stalled.full());
  const testing::ScopedSetting printer("DUVO_PRINTER", (folder / "printer").string());
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::atomic<bool> printing{false};
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    Eventually([&] { return printing.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.close();
  });
  bool printed = false;
  const int status = RunOnHost(*host, [&] {
    WriteText("Printing");
    WaitSeconds(0.05);
    printing = true;
    WritePrinterLine("lprint");
    printed = true;
    WaitSeconds(10);
  });
  user.join();
  // Not the run-time error of a printer that took nothing.
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(printed);
}

// Waits up to seconds for a child's end: its status as a shell reports it,
// or nothing, its whole process group then killed.
std::optional<int> AwaitChild(pid_t child, double seconds) {
  int status = 0;
  if (!Eventually([&] { return waitpid(child, &status, WNOHANG) == child; }, seconds)) {
    kill(-child, SIGKILL);
    waitpid(child, &status, 0);
    return std::nullopt;
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The file's first number, or 0 while there is none.
pid_t NumberIn(const std::filesystem::path& file) {
  pid_t number = 0;
  std::ifstream(file) >> number;
  return number;
}

bool ProcessGone(pid_t pid) {
  return kill(pid, 0) != 0 && errno == ESRCH;
}

// The program on a window host in a child process in a folder and a process
// group of its own, with the window's own signal handling; meanwhile runs
// in the test with the child's process id. The run's status as a shell
// reports it, or nothing when it took more than seconds.
std::optional<int> RunWindowInChild(const std::filesystem::path& folder,
                                    const std::function<void()>& program,
                                    const std::function<void(pid_t)>& meanwhile,
                                    double seconds = 15) {
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    setpgid(0, 0);
    if (chdir(folder.c_str()) != 0) _exit(92);
    unsetenv("SDL_NO_SIGNAL_HANDLERS");
    HostOptions options;
    options.scale = 1;
    options.mute = true;
    auto host = MakeWindowHost(options);
    if (!host) _exit(90);
    _exit(RunOnHost(*host, program));
  }
  meanwhile(child);
  return AwaitChild(child, seconds);
}

// SIGTERM while the printer waits ends the run as SIGTERM does, not through
// the printer's run-time error.
TEST_F(WindowHostTest, SigtermWhileThePrinterWaitsEndsAsTheSignalSays) {
  const auto folder = testing::MakeTemporaryFolder();
  const testing::StalledPrinter stalled((folder / "printer").string());
  ASSERT_TRUE(stalled.full());
  const testing::ScopedSetting printer("DUVO_PRINTER", (folder / "printer").string());
  const auto status = RunWindowInChild(
      folder,
      [] {
        WriteText("Printing");
        WaitSeconds(0.05);
        std::ofstream("printing") << getpid();
        WritePrinterLine("lprint");
        WaitSeconds(10);
      },
      [&](pid_t child) {
        Eventually([&] { return NumberIn(folder / "printing") != 0; });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(child, SIGTERM);
      });
  EXPECT_EQ(status, 128 + SIGTERM);
}

// A close or an ending signal while an outside program runs ends that
// program (SIGTERM, then SIGKILL for one that ignores it) and then the run,
// as a close or that signal says.
TEST_F(WindowHostTest, AnEndWhileAnOutsideProgramRunsEndsItFirst) {
  struct Case {
    std::string name;
    int signal_number;  // 0: the window is closed
    std::string command;
  };
  const std::string waits = "echo $$ > outside.pid; exec sleep 600";
  const std::string ignores = "trap '' TERM; echo $$ > outside.pid; while :; do sleep 1; done";
  const std::vector<Case> cases = {
      {"a close", 0, waits},
      {"SIGTERM", SIGTERM, waits},
      {"SIGINT", SIGINT, waits},
      {"SIGHUP", SIGHUP, waits},
      {"SIGTERM to a program that ignores it", SIGTERM, ignores},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = testing::MakeTemporaryFolder();
    pid_t outside = 0;
    const auto status = RunWindowInChild(
        folder,
        [&] {
          WriteText("Running");
          WaitSeconds(0.05);
          CurrentHost().runProgram({"/bin/sh", "-c", c.command});
          WaitSeconds(10);
          EndProgram(5);
        },
        [&](pid_t child) {
          Eventually([&] { return (outside = NumberIn(folder / "outside.pid")) != 0; });
          if (c.signal_number != 0) {
            kill(child, c.signal_number);
          } else {
            XUser x;
            if (x.findWindow()) x.close();
          }
        });
    ASSERT_NE(outside, 0);
    EXPECT_EQ(status, c.signal_number == 0 ? 0 : 128 + c.signal_number);
    EXPECT_TRUE(Eventually([&] { return ProcessGone(outside); }, 1)) << "the program runs on";
    if (!ProcessGone(outside)) kill(outside, SIGKILL);
  }
}

// What an outside program does to its own process group, or to itself,
// stays with it: Duvo's run goes on after it.
TEST_F(WindowHostTest, AnOutsideProgramCannotEndOrStopTheRun) {
  struct Case {
    std::string command;
    int outside_status;
  };
  const std::vector<Case> cases = {
      {"kill -TERM 0; sleep 5", 128 + SIGTERM},
      {"kill -KILL 0; sleep 5", 128 + SIGKILL},
      {"kill -STOP $$; exit 3", 3},
      {"kill -TSTP $$; exit 4", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const auto folder = testing::MakeTemporaryFolder();
    const auto status = RunWindowInChild(
        folder,
        [&] {
          WriteText("Running");
          WaitSeconds(0.05);
          const auto outside = CurrentHost().runProgram({"/bin/sh", "-c", c.command});
          std::ofstream("outside.status") << (outside ? outside->status : -1);
          WaitSeconds(0.3);
          EndProgram(5);
        },
        [](pid_t) {}, 10);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(NumberIn(folder / "outside.status"), c.outside_status);
  }
}

TEST_F(WindowHostTest, KeysTypedWhileAnOutsideProgramRunsAreDropped) {
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::atomic<bool> outside_running{false};
  std::atomic<bool> outside_ended{false};
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    Eventually([&] { return outside_running.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    x.type("lost");
    Eventually([&] { return outside_ended.load(); });
    x.type("ok");
    x.press(XK_Return);
  });
  std::string line;
  std::optional<ProgramResult> outside;
  const int status = RunOnHost(*host, [&] {
    WriteText("Running");
    WaitSeconds(0.05);
    outside_running = true;
    outside = CurrentHost().runProgram({"/bin/sh", "-c", "sleep 1; echo failed >&2; exit 7"});
    outside_ended = true;
    line = ReadLine("", false);
  });
  user.join();
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(outside.has_value());
  EXPECT_EQ(outside->status, 7);
  EXPECT_EQ(outside->error_lines, std::vector<std::string>{"failed"});
  EXPECT_EQ(line, "ok");
}

TEST_F(WindowHostTest, AResizedWindowKeepsTheFourByThreePictureInItsMiddle) {
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::pair<int, int> resized;
  unsigned long bar = 0, picture = 0, side = 0;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    Eventually([&] { return x.middleColour() == 0xAA0000; });
    x.resize(1280, 1024);
    Eventually([&] { return x.size() == std::make_pair(1280, 1024); });
    resized = x.size();
    // 1280x1024 holds a 1280x960 picture with 32 rows of black above and below.
    Eventually([&] { return x.colourAt(640, 40) == 0xAA0000; });
    bar = x.colourAt(640, 16);
    picture = x.colourAt(640, 40);
    side = x.colourAt(2, 512);
    x.type("x");
    x.press(XK_Return);
  });
  std::string line = "not read";
  const int status = RunOnHost(*host, [&] {
    SetScreenMode(13);
    DrawLine(0, 0, 319, 199, 4, LineKind::FilledBox);
    line = ReadLine("", false);
  });
  user.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(resized, std::make_pair(1280, 1024));
  EXPECT_EQ(bar, 0x000000u);
  EXPECT_EQ(picture, 0xAA0000u);
  EXPECT_EQ(side, 0xAA0000u);
  EXPECT_EQ(line, "x");
}

// With no window manager to do it, full screen fills the screen with the
// window, and the 4:3 picture stands in its middle (1280x1024 holds a
// 1280x960 picture with 32 rows of black above and below); Alt+Enter goes
// there and back.
TEST_F(WindowHostTest, FullScreenFillsTheScreenWithoutAWindowManager) {
  for (const bool at_start : {true, false}) {
    SCOPED_TRACE(at_start ? "--fullscreen" : "Alt+Enter");
    HostOptions options;
    options.scale = 1;
    options.mute = true;
    options.fullscreen = at_start;
    auto host = MakeWindowHost(options);
    ASSERT_NE(host, nullptr);
    std::pair<int, int> full_size, full_place, back_size;
    unsigned long bar = 0, picture = 0, side = 0;
    std::thread user([&] {
      XUser x;
      if (!x.findWindow()) return;
      Eventually([&] { return x.middleColour() == 0xAA0000; });
      if (!at_start) x.press(XK_Return, XK_Alt_L);
      Eventually([&] { return x.size() == std::make_pair(1280, 1024); }, 3);
      full_size = x.size();
      full_place = x.place();
      Eventually([&] { return x.colourAt(640, 40) == 0xAA0000; }, 3);
      bar = x.colourAt(640, 16);
      picture = x.colourAt(640, 40);
      side = x.colourAt(2, 512);
      x.press(XK_Return, XK_Alt_L);
      Eventually([&] { return x.size() == std::make_pair(640, 480); }, 3);
      back_size = x.size();
      x.type("x");
      x.press(XK_Return);
    });
    std::string line = "not read";
    const int status = RunOnHost(*host, [&] {
      SetScreenMode(13);
      DrawLine(0, 0, 319, 199, 4, LineKind::FilledBox);
      line = ReadLine("", false);
    });
    user.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(full_size, std::make_pair(1280, 1024));
    EXPECT_EQ(full_place, std::make_pair(0, 0));
    EXPECT_EQ(bar, 0x000000u);
    EXPECT_EQ(picture, 0xAA0000u);
    EXPECT_EQ(side, 0xAA0000u);
    EXPECT_EQ(back_size, std::make_pair(640, 480));
    EXPECT_EQ(line, "x") << "Alt+Enter types nothing";
  }
}

// When an outside program's window took the keyboard and is gone, the
// window takes it back: keys typed then reach the program.
TEST_F(WindowHostTest, TheWindowTakesTheKeyboardBackAfterAnOutsideProgram) {
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::atomic<bool> outside_running{false};
  std::atomic<bool> outside_ended{false};
  bool focused_after = false;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    Eventually([&] { return outside_running.load(); });
    x.takeKeyboardAwayAndDrop();
    Eventually([&] { return outside_ended.load(); });
    focused_after = Eventually([&] { return x.focused(); }, 3);
    for (const KeySym key : {XK_o, XK_k, XK_Return}) x.pressWhereverFocused(key);
    // A line that never comes is ended all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    x.press(XK_Return);
  });
  std::string line;
  const int status = RunOnHost(*host, [&] {
    WriteText("Running");
    WaitSeconds(0.05);
    outside_running = true;
    CurrentHost().runProgram({"/bin/sh", "-c", "sleep 1"});
    outside_ended = true;
    line = ReadLine("", false);
  });
  user.join();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(focused_after);
  EXPECT_EQ(line, "ok");
}

TEST_F(WindowHostTest, TheCursorBlinksUnderTheCellBeingEditedInTextMode) {
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::atomic<bool> editing{false};
  std::set<unsigned long> cursor_colours, beside_colours;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    Eventually([&] { return editing.load(); });
    // After "ab" the cursor is on column 3 of row 1 (x 16 to 23), its
    // underline on the cell's last two of 16 rows (14 and 15), which the
    // 640x400 screen stretched to 640x480 shows on rows 16 to 18.
    for (int i = 0; i < 40; ++i) {
      cursor_colours.insert(x.colourAt(20, 17));
      beside_colours.insert(x.colourAt(28, 17));
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    x.press(XK_Return);
  });
  const int status = RunOnHost(*host, [&] {
    WriteText("ab", End::None);
    editing = true;
    ReadLine("", false);
  });
  user.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cursor_colours, (std::set<unsigned long>{0x000000, 0xAAAAAA}));
  EXPECT_EQ(beside_colours, (std::set<unsigned long>{0x000000}));
}

TEST_F(WindowHostTest, AFrameHeldBackBehindAnotherIsDrawnWithoutAnyEvent) {
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  unsigned long colour = 0;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    // Red shows first; blue, handed over at once after it, must follow by itself.
    Eventually([&] { return (colour = x.middleColour()) == 0x0000AA; });
    x.press(XK_space);
  });
  const int status = RunOnHost(*host, [] {
    SetScreenMode(13);
    DrawLine(0, 0, 319, 199, 4, LineKind::FilledBox);
    WaitSeconds(0.001);
    DrawLine(0, 0, 319, 199, 1, LineKind::FilledBox);
    WaitSeconds(0);
  });
  user.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(colour, 0x0000AAu);
}

TEST_F(WindowHostTest, TheSoundLibrarysMessagesStayOffStandardError) {
  // A sound card that is not there: the sound library complains on opening.
  const testing::ScopedSetting driver("SDL_AUDIODRIVER", "alsa");
  const testing::ScopedSetting card("ALSA_CARD", "9");
  HostOptions options;
  options.scale = 1;
  ErrorOutputWatch error_output([] {});
  {
    auto host = MakeWindowHost(options);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(RunOnHost(*host,
                        [] {
                          PlayTone(1000, 2);
                          WaitSeconds(0.2);
                        }),
              0);
  }
  EXPECT_EQ(error_output.text(), "");
}

// Sign changes in 16-bit samples; silence counts none.
int SignChanges(const std::vector<std::int16_t>& samples) {
  int changes = 0, last = 0;
  for (const std::int16_t sample : samples) {
    const int sign = (sample > 0) - (sample < 0);
    if (sign != 0 && last != 0 && sign != last) ++changes;
    if (sign != 0) last = sign;
  }
  return changes;
}

std::vector<std::int16_t> ReadSamples(const std::filesystem::path& path, std::size_t skip_bytes) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(skip_bytes));
  std::vector<std::int16_t> samples;
  for (std::int16_t sample = 0; file.read(reinterpret_cast<char*>(&sample), 2);)
    samples.push_back(sample);
  return samples;
}

TEST_F(WindowHostTest, PlaysAToneOnTheSoundCardAndRecordsIt) {
  const auto folder = testing::MakeTemporaryFolder();
  const auto card = folder / "card.raw";
  // SDL's file-writing sound card stands in for a real one.
  HostOptions options;
  options.scale = 1;
  options.record_audio_path = (folder / "played.wav").string();
  // The bare square wave, whose half waves count the tone's time.
  options.speaker = SpeakerSound::Square;
  int status = -1;
  {
    // The card opens when the first tone or the first frame needs it.
    const testing::ScopedSetting driver("SDL_AUDIODRIVER", "disk");
    const testing::ScopedSetting file("SDL_DISKAUDIOFILE", card.string());
    auto host = MakeWindowHost(options);
    ASSERT_NE(host, nullptr);
    status = RunOnHost(*host, [] {
      PlayTone(1000, 9);
      WaitSeconds(1);
    });
  }
  EXPECT_EQ(status, 0);
  // Nine clock ticks at 1000 Hz.
  const double half_waves = 2 * 1000 * 9 / kTicksPerSecond;
  EXPECT_NEAR(SignChanges(ReadSamples(card, 0)), half_waves, 25);
  EXPECT_NEAR(SignChanges(testing::ReadWavSound(folder / "played.wav").samples), half_waves, 2);
}

TEST_F(WindowHostTest, CtrlF5SavesTheScreenAtItsOwnSizeAndLeavesAPanelOnView) {
  const auto folder = testing::MakeTemporaryFolder();
  HostOptions options;
  options.scale = 1;
  options.mute = true;
  options.capture_directory = folder.string();
  auto host = MakeWindowHost(options);
  ASSERT_NE(host, nullptr);
  std::atomic<bool> panel_up{false};
  std::atomic<bool> panel_closed{false};
  std::string first_title, second_title, later_title;
  bool up_after_hotkeys = false;
  bool closed_by_ctrl = false;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    Eventually([&] { return panel_up && x.middleColour() == 0xAA0000; });
    x.press(XK_F5, XK_Control_L);
    first_title = x.awaitTitle("Duvo - saved " + (folder / "duvo-0001.png").string() + " - muted");
    x.press(XK_F5, XK_Control_R);
    second_title = x.awaitTitle("Duvo - saved " + (folder / "duvo-0002.png").string() + " - muted");
    // The message goes after two seconds.
    later_title = x.awaitTitle("Duvo - muted");
    up_after_hotkeys = !panel_closed;
    // Ctrl alone is a key press for the panel.
    x.press(XK_Control_L);
    closed_by_ctrl = Eventually([&] { return panel_closed.load(); });
    x.type("x");
    x.press(XK_Return);
  });
  std::string line = "not read";
  const int status = RunOnHost(*host, [&] {
    SetScreenMode(13);
    DrawLine(0, 0, 319, 199, 4, LineKind::FilledBox);
    DrawLine(0, 0, 9, 9, 15, LineKind::FilledBox);
    panel_up = true;
    WaitSeconds(0);
    panel_closed = true;
    line = ReadLine("", false);
  });
  user.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(first_title, "Duvo - saved " + (folder / "duvo-0001.png").string() + " - muted");
  EXPECT_EQ(second_title, "Duvo - saved " + (folder / "duvo-0002.png").string() + " - muted");
  EXPECT_EQ(later_title, "Duvo - muted");
  EXPECT_TRUE(up_after_hotkeys);
  EXPECT_TRUE(closed_by_ctrl);
  // Nothing of Ctrl+F5 was typed.
  EXPECT_EQ(line, "x");
  ASSERT_TRUE(std::filesystem::exists(folder / "duvo-0001.png"));
  const testing::PngPicture picture = testing::ReadPngPicture(folder / "duvo-0001.png");
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 200);
  EXPECT_EQ(picture.at(5, 5), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(picture.at(160, 100), (std::array<int, 3>{170, 0, 0}));
  EXPECT_TRUE(std::filesystem::exists(folder / "duvo-0002.png"));
}

TEST_F(WindowHostTest, CtrlF9SwitchesToTheVgaLookAndCtrlShiftF5SavesWhatTheWindowShows) {
  const auto folder = testing::MakeTemporaryFolder();
  HostOptions options;
  options.scale = 2;
  options.mute = true;
  options.capture_directory = folder.string();
  auto host = MakeWindowHost(options);
  ASSERT_NE(host, nullptr);
  std::vector<std::string> titles;
  std::set<unsigned long> sharp_column, vga_column;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    Eventually([&] { return x.middleColour() == 0xAA0000; });
    for (int y = 400; y < 440; ++y) sharp_column.insert(x.colourAt(640, y));
    x.press(XK_F9, XK_Control_L);
    titles.push_back(x.awaitTitle("Duvo - VGA look - muted"));
    Eventually([&] { return x.middleColour() != 0xAA0000; });
    for (int y = 400; y < 440; ++y) vga_column.insert(x.colourAt(640, y));
    // With Shift too: the window's own pixels.
    x.pressWith(XK_F5, {XK_Control_L, XK_Shift_L});
    titles.push_back(x.awaitTitle("Duvo - saved " + (folder / "duvo-0001.png").string() +
                                  " - VGA look - muted"));
    x.press(XK_F5, XK_Control_L);
    titles.push_back(x.awaitTitle("Duvo - saved " + (folder / "duvo-0002.png").string() +
                                  " - VGA look - muted"));
    x.press(XK_F9, XK_Control_R);
    Eventually([&] { return x.middleColour() == 0xAA0000; });
    titles.push_back(
        x.awaitTitle("Duvo - saved " + (folder / "duvo-0002.png").string() + " - muted"));
    x.press(XK_Return);
  });
  const int status = RunOnHost(*host, [] {
    SetScreenMode(13);
    DrawLine(0, 0, 319, 199, 4, LineKind::FilledBox);
    ReadLine("", false);
  });
  user.join();
  EXPECT_EQ(status, 0);
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(titles[0], "Duvo - VGA look - muted");
  EXPECT_EQ(titles[3], "Duvo - saved " + (folder / "duvo-0002.png").string() + " - muted");
  // Sharp: one colour. The VGA look: scan lines in red alone, their gaps darker.
  EXPECT_EQ(sharp_column, (std::set<unsigned long>{0xAA0000}));
  EXPECT_GT(vga_column.size(), 3u);
  for (const unsigned long colour : vga_column)
    EXPECT_EQ(colour & 0x00FFFF, 0u) << std::hex << colour;
  // What the window showed, at its size; the mode's own pixels beside it.
  const testing::PngPicture shown = testing::ReadPngPicture(folder / "duvo-0001.png");
  EXPECT_EQ(shown.width, 1280);
  EXPECT_EQ(shown.height, 960);
  std::set<unsigned long> shown_column;
  for (int y = 400; y < 440; ++y) {
    const auto [red, green, blue] = shown.at(640, y);
    shown_column.insert(static_cast<unsigned long>(red << 16 | green << 8 | blue));
  }
  EXPECT_EQ(shown_column, vga_column);
  const testing::PngPicture own = testing::ReadPngPicture(folder / "duvo-0002.png");
  EXPECT_EQ(own.width, 320);
  EXPECT_EQ(own.at(160, 100), (std::array<int, 3>{170, 0, 0}));
}

TEST_F(WindowHostTest, AFileDroppedOnTheWindowIsCopiedIntoTheCurrentFolder) {
  const auto from = testing::MakeTemporaryFolder();
  std::ofstream(from / "GAME.ROM", std::ios::binary) << "cartridge";
  std::filesystem::create_directory(from / "SAVES");
  const testing::CurrentTemporaryFolder here;
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::atomic<bool> reading{false};
  std::vector<std::string> titles;
  const auto drop = [](const std::filesystem::path& path) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(path.c_str());
    SDL_PushEvent(&event);
  };
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    Eventually([&] { return reading.load(); });
    drop(from / "GAME.ROM");
    titles.push_back(x.awaitTitle("Duvo - copied GAME.ROM - muted"));
    drop(from / "GAME.ROM");
    titles.push_back(x.awaitTitle("Duvo - copied GAME-2.ROM - muted"));
    drop(from / "SAVES");
    titles.push_back(x.awaitTitle("Duvo - SAVES is a folder - muted"));
    x.type("x");
    x.press(XK_Return);
  });
  std::string line;
  const int status = RunOnHost(*host, [&] {
    WriteText("Drop");
    reading = true;
    line = ReadLine("", false);
  });
  user.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(titles, (std::vector<std::string>{"Duvo - copied GAME.ROM - muted",
                                              "Duvo - copied GAME-2.ROM - muted",
                                              "Duvo - SAVES is a folder - muted"}));
  // The drops typed nothing.
  EXPECT_EQ(line, "x");
  EXPECT_EQ(testing::FileContents(here.path() / "GAME.ROM"), "cartridge");
  EXPECT_EQ(testing::FileContents(here.path() / "GAME-2.ROM"), "cartridge");
  EXPECT_FALSE(std::filesystem::exists(here.path() / "SAVES"));
}

// A Wayland compositor on the virtual X server whose display has twice the
// pixels of its desktop units, as a high-density display has.
class DoubleDensityCompositor {
 public:
  DoubleDensityCompositor() {
    const char* path = "/usr/bin/weston";
    if (access(path, X_OK) != 0) return;
    runtime_ = testing::MakeTemporaryFolder();
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int quiet = open("/dev/null", O_RDWR);
      for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(quiet, fd);
      setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
      execl(path, path, "--backend=x11-backend.so", "--socket=duvo-test", "--scale=2",
            "--width=1280", "--height=1024", "--idle-time=0", static_cast<char*>(nullptr));
      _exit(127);
    }
    running_ = Eventually([&] { return std::filesystem::exists(runtime_ / "duvo-test"); });
  }
  ~DoubleDensityCompositor() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  DoubleDensityCompositor(const DoubleDensityCompositor&) = delete;
  DoubleDensityCompositor& operator=(const DoubleDensityCompositor&) = delete;

  bool running() const { return running_; }
  const std::filesystem::path& runtime() const { return runtime_; }

 private:
  std::filesystem::path runtime_;
  pid_t pid_ = -1;
  bool running_ = false;
};

// In a child process, which ends without the leak check: the Wayland
// libraries and the GL driver behind the renderer keep memory to the end.
TEST_F(WindowHostTest, OnAHighDensityDisplayTheWindowIsDrawnInAllItsPixels) {
  const DoubleDensityCompositor compositor;
  if (!compositor.running()) GTEST_SKIP() << "no Wayland compositor (weston) to scale the display";
  const auto folder = testing::MakeTemporaryFolder();
  int sizes[2];
  ASSERT_EQ(pipe(sizes), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(sizes[0]);
    setenv("XDG_RUNTIME_DIR", compositor.runtime().c_str(), 1);
    setenv("WAYLAND_DISPLAY", "duvo-test", 1);
    setenv("SDL_VIDEODRIVER", "wayland", 1);
    HostOptions options;
    options.scale = 1;
    options.mute = true;
    options.capture_directory = folder.string();
    auto host = MakeWindowHost(options);
    if (!host) _exit(90);
    std::array<int, 4> measured{};
    const int status = RunOnHost(*host, [&] {
      SetScreenMode(0);
      WriteText("High density");
      WaitSeconds(0.2);
      for (Uint32 id = 1; id < 1000; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
          SDL_GetWindowSize(window, &measured[0], &measured[1]);
          SDL_GetWindowSizeInPixels(window, &measured[2], &measured[3]);
          break;
        }
      }
      // Ctrl+Shift+F5, as the window system would deliver it: what the window shows.
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.keysym.sym = SDLK_F5;
      key.key.keysym.mod = KMOD_LCTRL | KMOD_LSHIFT;
      SDL_PushEvent(&key);
      WaitSeconds(0.2);
    });
    host.reset();
    if (write(sizes[1], measured.data(), sizeof measured) != sizeof measured) _exit(91);
    _exit(status);
  }
  close(sizes[1]);
  std::array<int, 4> measured{};
  const bool told = read(sizes[0], measured.data(), sizeof measured) == sizeof measured;
  close(sizes[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(told);
  // 640x480 in the desktop's units, twice as many pixels each way.
  EXPECT_EQ(measured, (std::array<int, 4>{640, 480, 1280, 960}));
  const testing::PngPicture shown = testing::ReadPngPicture(folder / "duvo-0001.png");
  EXPECT_EQ(shown.width, 1280);
  EXPECT_EQ(shown.height, 960);
  // The text's first letter: the font's pixels, two window pixels each way.
  int lit = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 20; ++x) lit += shown.at(x, y)[0] > 0;
  }
  EXPECT_GT(lit, 40);
}

// The longest run of silent samples between sounding ones, in seconds.
double LongestSilence(const std::vector<std::int16_t>& samples) {
  std::size_t longest = 0, run = 0;
  bool sounded = false;
  for (const std::int16_t sample : samples) {
    if (sample != 0) {
      if (sounded) longest = std::max(longest, run);
      sounded = true;
      run = 0;
    } else {
      ++run;
    }
  }
  return static_cast<double>(longest) / kSampleRate;
}

TEST_F(WindowHostTest, PauseStopsTheClockAndTheToneAndDropsKeysUntilUnpaused) {
  const auto folder = testing::MakeTemporaryFolder();
  const auto card = folder / "card.raw";
  HostOptions options;
  options.scale = 1;
  // The card opens after the first frame: the driver stays set till the end.
  const testing::ScopedSetting driver("SDL_AUDIODRIVER", "disk");
  const testing::ScopedSetting file("SDL_DISKAUDIOFILE", card.string());
  std::unique_ptr<Host> host = MakeWindowHost(options);
  ASSERT_NE(host, nullptr);
  std::atomic<bool> waiting{false};
  std::atomic<bool> waited{false};
  std::string paused_title, going_title, muted_title, unmuted_title;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    Eventually([&] { return waiting.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.press(XK_Pause, XK_Alt_L);
    paused_title = x.awaitTitle("Duvo - paused");
    // Keys while paused reach nothing: the wait would end on this one.
    x.type("a");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.press(XK_F11, XK_Control_L);
    going_title = x.awaitTitle("Duvo");
    x.press(XK_F8, XK_Control_L);
    muted_title = x.awaitTitle("Duvo - muted");
    x.press(XK_F8, XK_Control_L);
    unmuted_title = x.awaitTitle("Duvo");
    Eventually([&] { return waited.load(); });
    x.type("ok");
    x.press(XK_Return);
  });
  double host_seconds = 0, real_seconds = 0;
  std::string line;
  const int status = RunOnHost(*host, [&] {
    // 18 ticks, about a second, of 500 Hz.
    PlayTone(500, 18);
    const double host_start = CurrentHost().now();
    const auto real_start = Clock::now();
    waiting = true;
    WaitSeconds(1);
    host_seconds = CurrentHost().now() - host_start;
    real_seconds = std::chrono::duration<double>(Clock::now() - real_start).count();
    waited = true;
    line = ReadLine("", false);
  });
  user.join();
  host.reset();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(paused_title, "Duvo - paused");
  EXPECT_EQ(going_title, "Duvo");
  EXPECT_EQ(muted_title, "Duvo - muted");
  EXPECT_EQ(unmuted_title, "Duvo");
  // The wait took its second of the program's clock, and the pause besides.
  EXPECT_GE(host_seconds, 1);
  EXPECT_LT(host_seconds, 1.3);
  EXPECT_GE(real_seconds, 2.3);
  EXPECT_EQ(line, "ok");
  // The card fell silent for the pause, and the tone then went on: all of
  // its half waves sounded.
  const std::vector<std::int16_t> samples = ReadSamples(card, 0);
  EXPECT_GE(LongestSilence(samples), 1.2);
  EXPECT_NEAR(SignChanges(samples), 2 * 500 * 18 / kTicksPerSecond, 25);
}

TEST_F(WindowHostTest, CtrlF8UnmutesAndMutesTheCardWhileTheClockRunsOn) {
  const auto folder = testing::MakeTemporaryFolder();
  const auto card = folder / "card.raw";
  // Started muted: the card opens at the first Ctrl+F8.
  const testing::ScopedSetting driver("SDL_AUDIODRIVER", "disk");
  const testing::ScopedSetting file("SDL_DISKAUDIOFILE", card.string());
  auto host = OpenWindow();
  ASSERT_NE(host, nullptr);
  std::atomic<bool> waiting{false};
  std::vector<std::string> titles;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    titles.push_back(x.awaitTitle("Duvo - muted"));
    Eventually([&] { return waiting.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.press(XK_F8, XK_Control_L);
    titles.push_back(x.awaitTitle("Duvo"));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    x.press(XK_F8, XK_Control_R);
    titles.push_back(x.awaitTitle("Duvo - muted"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    x.press(XK_F8, XK_Control_L);
    titles.push_back(x.awaitTitle("Duvo"));
  });
  double host_seconds = 0;
  const int status = RunOnHost(*host, [&] {
    // 36 ticks, about two seconds, of 500 Hz.
    PlayTone(500, 36);
    const double start = CurrentHost().now();
    waiting = true;
    WaitSeconds(2.5);
    host_seconds = CurrentHost().now() - start;
  });
  user.join();
  host.reset();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(titles, (std::vector<std::string>{"Duvo - muted", "Duvo", "Duvo - muted", "Duvo"}));
  // Muting leaves the clock alone: the wait took its own time.
  EXPECT_GE(host_seconds, 2.5);
  EXPECT_LT(host_seconds, 2.8);
  // The tone sounded once unmuted, fell silent for the mute, and what
  // played while muted is not made up afterwards.
  const std::vector<std::int16_t> samples = ReadSamples(card, 0);
  const double whole_tone = 2 * 500 * 36 / kTicksPerSecond;
  EXPECT_GE(LongestSilence(samples), 0.5);
  EXPECT_GT(SignChanges(samples), 200);
  EXPECT_LT(SignChanges(samples), whole_tone - 500);
}

// The built-in machine in the window: its picture with its border fills the
// 4:3 view (each MSX pixel two window pixels at scale 1); a key held shows on
// the keyboard cartridge's matrix until let go; Ctrl+F5 saves the machine's
// picture at its own size; the title names the cartridge and the way out;
// a pause stops the machine's clock; F12 leaves.
TEST_F(WindowHostTest, PlaysTheBuiltInMachineWithItsKeysPictureScreenshotAndPause) {
  const std::filesystem::path cartridge =
      std::filesystem::path(DUVO_MSX_CARTRIDGE_DIR) / "machine_keyboard.rom";
  if (!std::filesystem::exists(cartridge)) GTEST_SKIP() << "no test cartridges (pasmo)";
  const auto folder = testing::MakeTemporaryFolder();
  std::filesystem::copy_file(cartridge, folder / "KEYS.ROM");
  const testing::ScopedSetting cbios("DUVO_CBIOS", std::nullopt);
  HostOptions options;
  options.scale = 1;
  options.mute = true;
  options.capture_directory = folder.string();
  auto host = MakeWindowHost(options);
  ASSERT_NE(host, nullptr);
  const std::string title = "Duvo - KEYS.ROM - F12 returns to Duvo";
  std::string playing_title, saved_title, paused_title, back_title;
  bool shown = false, held = false, let_go = false, held_after_pause = false;
  unsigned long border = 0, backdrop = 0;
  std::thread user([&] {
    XUser x;
    if (!x.findWindow()) return;
    playing_title = x.awaitTitle(title + " - muted");
    // Bit b of matrix row r as the cartridge draws it: a "0" (three lit
    // pixels on its glyph's top line) while its key is held, else a "1".
    const auto lit = [&](int row, int bit) {
      const int x0 = 2 * (32 + (15 - bit) * 8), y = 2 * (24 + (1 + 2 * row) * 8);
      int count = 0;
      for (int dx = 0; dx < 8; ++dx) count += (x.colourAt(x0 + 2 * dx, y) >> 16) > 200;
      return count;
    };
    const auto key_shown = [&](int row, int bit) { return lit(row, bit) == 3; };
    const auto released = [&](int row, int bit) { return lit(row, bit) == 1; };
    // C-BIOS's logo first, then the cartridge's matrix.
    shown = Eventually([&] { return released(2, 6); }, 15);
    border = x.colourAt(4, 4);
    backdrop = x.colourAt(2 * 40, 2 * 200);
    x.hold(XK_a);
    held = Eventually([&] { return key_shown(2, 6); });
    x.hold(XK_a, false);
    let_go = Eventually([&] { return released(2, 6); });
    x.press(XK_F5, XK_Control_L);
    saved_title =
        x.awaitTitle(title + " - saved " + (folder / "duvo-0001.png").string() + " - muted");
    x.press(XK_F11, XK_Control_L);
    paused_title = x.awaitTitle(title + " - paused - muted");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.press(XK_F11, XK_Control_L);
    // Going on, the machine takes keys again.
    x.hold(XK_c);
    held_after_pause = Eventually([&] { return key_shown(3, 0); });
    x.hold(XK_c, false);
    Eventually([&] { return released(3, 0); });
    x.press(XK_F12);
    back_title = x.awaitTitle("Duvo - muted");
    x.press(XK_Return);
  });
  double host_seconds = 0, real_seconds = 0;
  const auto previous_folder = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const int status = RunOnHost(*host, [&] {
    const double host_start = CurrentHost().now();
    const auto real_start = Clock::now();
    RunBuiltInMachine("KEYS.ROM");
    host_seconds = CurrentHost().now() - host_start;
    real_seconds = std::chrono::duration<double>(Clock::now() - real_start).count();
    ReadLine("", false);
  });
  user.join();
  std::filesystem::current_path(previous_folder);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(playing_title, title + " - muted");
  EXPECT_TRUE(shown) << "the cartridge's matrix";
  EXPECT_EQ(border, 0x8282EFu) << "the border (light blue)";
  EXPECT_EQ(backdrop, 0x5961DFu) << "the picture's dark blue";
  EXPECT_TRUE(held);
  EXPECT_TRUE(let_go);
  EXPECT_TRUE(held_after_pause);
  EXPECT_EQ(saved_title, title + " - saved " + (folder / "duvo-0001.png").string() + " - muted");
  EXPECT_EQ(paused_title, title + " - paused - muted");
  EXPECT_EQ(back_title, "Duvo - muted");
  EXPECT_LT(host_seconds, real_seconds - 1.2) << "the machine's clock stood still while paused";
  const testing::PngPicture picture = testing::ReadPngPicture(folder / "duvo-0001.png");
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 240);
  EXPECT_EQ(picture.at(2, 2), (std::array<int, 3>{0x82, 0x82, 0xEF}));
}

}  // namespace
}  // namespace duvo
