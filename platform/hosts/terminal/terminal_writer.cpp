/*
 * Queues bytes for the terminal and writes them as it makes room, with written_ marking how far
 * into pending_ the writing has come. send and writeSome stop at the first refusal, while finish
 * polls for room until the queue is empty. A lost terminal empties the queue, which ends their
 * loops.
 */
#include "platform/hosts/terminal/terminal_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace duvo {

TerminalWriter::TerminalWriter() : descriptor_(STDOUT_FILENO) {
  const char* name = ttyname(STDOUT_FILENO);
  if (name == nullptr) return;
  const int descriptor = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return;
  descriptor_ = descriptor;
  own_ = true;
}

TerminalWriter::~TerminalWriter() {
  if (own_) ::close(descriptor_);
}

void TerminalWriter::send(std::string_view bytes) {
  if (!busy()) {
    pending_.clear();
    written_ = 0;
  }
  pending_.append(bytes);
  writeSome();
}

void TerminalWriter::writeSome() {
  while (busy()) {
    if (!writeOnce()) return;
  }
}

bool TerminalWriter::writeOnce() {
  const ssize_t count =
      ::write(descriptor_, pending_.data() + written_, pending_.size() - written_);
  if (count > 0) {
    written_ += static_cast<std::size_t>(count);
    return true;
  }
  if (count < 0 && errno == EINTR) return true;
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  // Gone: nothing more will be taken.
  pending_.clear();
  written_ = 0;
  return false;
}

void TerminalWriter::finish() {
  while (busy()) {
    if (writeOnce()) continue;
    // writeOnce returns false both for a full terminal and for a lost one; the lost one has
    // emptied the queue, so there is no room to wait for.
    if (!busy()) return;
    pollfd room{descriptor_, POLLOUT, 0};
    if (poll(&room, 1, -1) < 0 && errno != EINTR) return;
    if (room.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      pending_.clear();
      written_ = 0;
    }
  }
}

}  // namespace duvo
