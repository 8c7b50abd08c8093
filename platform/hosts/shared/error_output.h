// An outside program's standard error, taken through a pipe while it runs:
// passed on to Duvo's own standard error as it comes, and its last lines kept
// for the screen.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace duvo {

// How many of the last lines are kept.
inline constexpr std::size_t kErrorLinesKept = 8;

class ErrorOutputTap {
 public:
  ErrorOutputTap();
  ~ErrorOutputTap();
  ErrorOutputTap(const ErrorOutputTap&) = delete;
  ErrorOutputTap& operator=(const ErrorOutputTap&) = delete;

  // The descriptor the program's standard error is to be, or -1 when no
  // pipe could be made (the program then writes to Duvo's own).
  int programEnd() const { return write_end_; }
  // Once the program has started: the pipe's end that it holds is closed
  // here, so that the pipe ends with the program.
  void started();

  // Once the program has ended: what it left in the pipe is taken (a program
  // of its that still holds the pipe is not waited for), and the last lines
  // of all it wrote, without line ends and terminal control sequences.
  std::vector<std::string> lastLines();

 private:
  void pass();

  int read_end_ = -1, write_end_ = -1;
  int stop_[2] = {-1, -1};
  std::thread passer_;
  std::string tail_;  // the end of what came, enough for the lines kept
};

// The lines of text as a terminal would show them: split at line ends, each
// from its last carriage return that text follows, with escape sequences and other control
// characters left out (a tab as a blank) and blanks at the end cut; blank
// lines dropped. The last `most` lines.
std::vector<std::string> TextLines(const std::string& text, std::size_t most);

}  // namespace duvo
