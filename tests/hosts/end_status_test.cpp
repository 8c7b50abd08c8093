// Every end says what it is: Duvo itself, in each host, ended by each
// signal while it waits, ends with the status a shell reports for that
// signal (128 + N).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/stalled_printer.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/virtual_display.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace duvo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool Eventually(const std::function<bool()>& condition, double seconds = 10) {
  const auto give_up = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < give_up) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, count);
    }
    pclose(pipe);
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
  return output;
}

// The status a shell reports for a wait status.
int ShellStatus(int wait_status) {
  return WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status) : WEXITSTATUS(wait_status);
}

// Whether a viewable top-level window whose title starts with "Duvo" is on
// the display.
bool DuvoWindowShown(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return false;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  bool found = false;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes{};
      if (XFetchName(display, children[i], &name) && name != nullptr) {
        found = std::string(name).starts_with("Duvo") &&
                XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable;
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
  }
  XCloseDisplay(display);
  return found;
}

// Duvo started from a folder of its own, with standard output and error
// in files there.
pid_t StartDuvo(const fs::path& folder, const std::vector<std::string>& arguments,
                const std::vector<std::pair<std::string, std::string>>& environment) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(folder.c_str()) != 0) _exit(126);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, SIG_DFL);
  unsetenv("SDL_NO_SIGNAL_HANDLERS");
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<std::string> words = {DUVO_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Waits up to seconds for the child's end: its status as a shell reports
// it, or nothing (and the child killed).
std::optional<int> AwaitEnd(pid_t child, double seconds = 10) {
  int status = 0;
  const bool ended = Eventually([&] { return waitpid(child, &status, WNOHANG) == child; }, seconds);
  if (ended) return ShellStatus(status);
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return std::nullopt;
}

class EndStatusTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { display_ = new testing::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  // The headless host waits in real time only on what it writes: here a
  // text dump into a FIFO whose reader takes nothing.
  std::optional<int> headless(int signal_number) {
    const fs::path folder = testing::MakeTemporaryFolder();
    const testing::StalledPrinter stalled((folder / "fifo").string());
    std::ofstream(folder / "script.txt") << "wait 1\ntext fifo\n";
    const pid_t duvo = StartDuvo(folder, {"--headless", "--script", "script.txt"}, {});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(duvo, signal_number);
    return AwaitEnd(duvo);
  }

  // The window on the virtual display, while the boot lines wait.
  std::optional<int> window(int signal_number) {
    if (!display_->running()) return std::nullopt;
    const fs::path folder = testing::MakeTemporaryFolder();
    const pid_t duvo = StartDuvo(folder, {"--mute"}, {{"DISPLAY", display_->name()}});
    // Under a heavy load the window may take its time.
    const bool shown = Eventually([&] { return DuvoWindowShown(display_->name()); }, 30);
    kill(duvo, signal_number);
    const std::optional<int> status = AwaitEnd(duvo);
    EXPECT_TRUE(shown) << "no window";
    return status;
  }

  // The terminal in a tmux pane, while the boot lines wait; the pane's
  // shell notes the status.
  std::optional<int> terminal(int signal_number) {
    const fs::path folder = testing::MakeTemporaryFolder();
    const std::string socket = "duvo-end-test-" + std::to_string(getpid());
    const auto tmux = [&](const std::string& arguments) {
      return Output("tmux -L " + socket + " " + arguments + " 2>/dev/null");
    };
    std::ofstream(folder / "tmux.conf") << "set -g remain-on-exit on\nset -g status off\n";
    tmux("-f " + Quote((folder / "tmux.conf").string()) + " new-session -d -s pane -x 80 -y 25 " +
         Quote("cd " + Quote(folder.string()) +
               " && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER sh -c " +
               Quote(Quote(DUVO_PROGRAM) + " --terminal --mute; echo $? > status")));
    std::optional<int> status;
    const bool booting = Eventually(
        [&] { return tmux("capture-pane -p -t pane").find("Duvo") != std::string::npos; });
    const std::string shell = tmux("display-message -p -t pane '#{pane_pid}'");
    const std::string duvo = Output("cat /proc/" + shell + "/task/" + shell + "/children");
    if (booting && !duvo.empty()) {
      kill(std::stoi(duvo), signal_number);
      if (Eventually(
              [&] { return !Output("cat " + Quote((folder / "status").string())).empty(); })) {
        status = std::stoi(Output("cat " + Quote((folder / "status").string())));
      }
    }
    tmux("kill-server");
    return status;
  }

  static inline testing::VirtualDisplay* display_ = nullptr;
};

TEST_F(EndStatusTest, EachSignalEndsEachHostWithItsOwnStatus) {
  struct Host {
    std::string name;
    std::optional<int> (EndStatusTest::*run)(int signal_number);
  };
  const std::vector<Host> hosts = {{"headless", &EndStatusTest::headless},
                                   {"window", &EndStatusTest::window},
                                   {"terminal", &EndStatusTest::terminal}};
  const bool has_tmux = std::system("tmux -V >/dev/null 2>&1") == 0;
  for (const Host& host : hosts) {
    if (host.name == "window" && !display_->running()) continue;
    if (host.name == "terminal" && !has_tmux) continue;
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
      EXPECT_EQ((this->*host.run)(signal_number), 128 + signal_number)
          << host.name << ", " << strsignal(signal_number);
    }
  }
}

}  // namespace
}  // namespace duvo
