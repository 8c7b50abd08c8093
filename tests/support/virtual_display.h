// A virtual X server (Xvfb) for tests: started on a display of its own,
// gone when the test binary goes, however it ends.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace duvo::testing {

class VirtualDisplay {
 public:
  // One screen of this size and depth ("1280x1024x24"); running() tells
  // whether Xvfb is there and started.
  explicit VirtualDisplay(const std::string& screen = "1280x1024x24") {
    std::string server;
    for (const char* folder : {"/usr/bin", "/usr/local/bin"}) {
      const std::string path = std::string(folder) + "/Xvfb";
      if (access(path.c_str(), X_OK) == 0) server = path;
    }
    int ready[2];
    if (server.empty() || pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int quiet = open("/dev/null", O_RDWR);
      for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(quiet, fd);
      close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      execl(server.c_str(), server.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
            screen.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // The server writes its display number once it is ready.
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool running() const { return !name_.empty(); }
  // The DISPLAY that reaches it (":N").
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace duvo::testing
