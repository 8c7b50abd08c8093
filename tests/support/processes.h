// Waiting on what runs beside a test: a condition polled until it holds, a
// child process's end as a shell reports it, and a command's output.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace duvo::testing {

// Whether condition holds within seconds, polled every 20 ms.
inline bool Eventually(const std::function<bool()>& condition, double seconds = 10) {
  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < give_up) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// The status a shell reports for a wait status: 128 + N for signal N.
inline int ShellStatus(int wait_status) {
  return WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status) : WEXITSTATUS(wait_status);
}

// Waits up to seconds for the child's end: its status as a shell reports
// it, or nothing, the child killed (with its process group when it leads
// one).
inline std::optional<int> AwaitEnd(pid_t child, double seconds = 10) {
  int status = 0;
  if (Eventually([&] { return waitpid(child, &status, WNOHANG) == child; }, seconds)) {
    return ShellStatus(status);
  }
  kill(getpgid(child) == child ? -child : child, SIGKILL);
  waitpid(child, &status, 0);
  return std::nullopt;
}

// What the shell command writes to its standard output, without the
// white space at its end; empty when it cannot be run.
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, count);
    }
    pclose(pipe);
  }
  while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) {
    output.pop_back();
  }
  return output;
}

}  // namespace duvo::testing
