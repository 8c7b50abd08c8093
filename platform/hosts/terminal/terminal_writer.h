// The bytes that go to the terminal, written as fast as it takes them and
// never waited for unless asked: through a description of the terminal of
// the host's own, which alone is made non-blocking, so that the shell that
// started Duvo and any outside program see the terminal as it was.
#pragma once

#include <string>
#include <string_view>

namespace duvo {

class TerminalWriter {
 public:
  // The terminal on standard output; where it cannot be opened again,
  // standard output itself, whose writes may then block.
  TerminalWriter();
  ~TerminalWriter();
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  // Queues the bytes and writes what the terminal takes of them now.
  void send(std::string_view bytes);

  // Writes more of what is queued, as much as the terminal takes now.
  void writeSome();

  // Whether bytes are still queued: the terminal has not taken them yet.
  bool busy() const { return written_ < pending_.size(); }

  // Writes everything queued, waiting for the terminal as long as it takes:
  // before anything else writes to it. A terminal that went away takes
  // nothing more, and its bytes are dropped.
  void finish();

  // What to poll for the terminal's room to take more.
  int descriptor() const { return descriptor_; }

 private:
  // False when the terminal will take nothing more.
  bool writeOnce();

  int descriptor_;
  bool own_ = false;
  std::string pending_;
  std::size_t written_ = 0;
};

}  // namespace duvo
