#include "platform/hosts/shared/error_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/hosts/shared/write_all.h"

namespace duvo {
namespace {

// What of the output is kept to find the last lines in.
constexpr std::size_t kTailBytes = 4096;

// The length of the escape sequence that starts text at `at` (ESC and what
// follows: a CSI sequence up to its final byte, an OSC string up to BEL or
// ST, or one more byte).
std::size_t EscapeLength(const std::string& text, std::size_t at) {
  if (at + 1 >= text.size()) return text.size() - at;
  std::size_t end = at + 2;
  if (text[at + 1] == '[') {
    while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
    return std::min(end + 1, text.size()) - at;
  }
  if (text[at + 1] == ']') {
    while (end < text.size() && text[end] != '\a' &&
           !(text[end] == '\x1b' && end + 1 < text.size() && text[end + 1] == '\\')) {
      ++end;
    }
    if (end < text.size()) end += text[end] == '\a' ? 1 : 2;
    return std::min(end, text.size()) - at;
  }
  return 2;
}

}  // namespace

std::vector<std::string> TextLines(const std::string& text, std::size_t most) {
  std::vector<std::string> lines;
  std::string line;
  bool returned = false;  // a carriage return: what follows on the line replaces it
  const auto end_line = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    line.clear();
    returned = false;
  };
  const auto add = [&](char character) {
    if (returned) line.clear();
    returned = false;
    line += character;
  };
  for (std::size_t at = 0; at < text.size();) {
    const char character = text[at];
    if (character == '\x1b') {
      at += EscapeLength(text, at);
      continue;
    }
    ++at;
    if (character == '\n') {
      end_line();
    } else if (character == '\r') {
      returned = true;
    } else if (character == '\t') {
      add(' ');
    } else if (static_cast<unsigned char>(character) >= 0x20 && character != 0x7F) {
      add(character);
    }
  }
  end_line();
  if (lines.size() > most) lines.erase(lines.begin(), lines.end() - static_cast<long>(most));
  return lines;
}

ErrorOutputTap::ErrorOutputTap() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  if (pipe2(stop_, O_CLOEXEC) != 0) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  read_end_ = ends[0];
  write_end_ = ends[1];
  passer_ = std::thread([this] { pass(); });
}

ErrorOutputTap::~ErrorOutputTap() {
  lastLines();
}

void ErrorOutputTap::started() {
  if (write_end_ >= 0) close(write_end_);
  write_end_ = -1;
}

void ErrorOutputTap::pass() {
  // Passing the output on must not stop Duvo where the terminal stops
  // writers in the background (stty tostop): held, SIGTTOU lets it write.
  sigset_t terminal_output;
  sigemptyset(&terminal_output);
  sigaddset(&terminal_output, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &terminal_output, nullptr);
  char buffer[4096];
  bool stopping = false;
  // After the program's end, at most a pipe's worth more.
  std::size_t left_after_stop = 64 * 1024;
  for (;;) {
    pollfd ready[2] = {{read_end_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    // Once asked to stop, only what is there already is taken.
    if (poll(ready, stopping ? 1 : 2, stopping ? 0 : -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (!stopping && (ready[1].revents & POLLIN) != 0) {
      stopping = true;
      continue;
    }
    if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      if (stopping) return;
      continue;
    }
    const ssize_t count = read(read_end_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    const std::string_view came(buffer, static_cast<std::size_t>(count));
    if (stopping) {
      if (left_after_stop < came.size()) return;
      left_after_stop -= came.size();
    }
    WriteAll(STDERR_FILENO, came);
    tail_ += came;
    if (tail_.size() > 2 * kTailBytes) tail_.erase(0, tail_.size() - kTailBytes);
  }
}

std::vector<std::string> ErrorOutputTap::lastLines() {
  started();
  if (passer_.joinable()) {
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = write(stop_[1], &stop, 1);
    passer_.join();
  }
  for (int* end : {&read_end_, &stop_[0], &stop_[1]}) {
    if (*end >= 0) close(*end);
    *end = -1;
  }
  std::vector<std::string> lines = TextLines(tail_, kErrorLinesKept);
  tail_.clear();
  return lines;
}

}  // namespace duvo
