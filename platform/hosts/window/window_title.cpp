#include "platform/hosts/window/window_title.h"

#include <utility>

namespace duvo {

void WindowTitle::say(std::string message, double real_seconds) {
  message_ = std::move(message);
  message_end_ = real_seconds + kMessageSeconds;
}

std::string WindowTitle::text(double real_seconds) const {
  std::string title = "Duvo";
  if (!machine_.empty()) title += " - " + machine_;
  if (!message_.empty() && real_seconds < message_end_) title += " - " + message_;
  if (vga_look_) title += " - VGA look";
  if (paused_) title += " - paused";
  if (muted_) title += " - muted";
  return title;
}

double WindowTitle::nextChange(double real_seconds) const {
  if (message_.empty() || real_seconds >= message_end_) return kForever;
  return message_end_;
}

}  // namespace duvo
