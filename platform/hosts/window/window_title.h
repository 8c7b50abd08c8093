// What the window's title says: the program's name, a passing message (a
// screenshot saved, a file dropped) and the states the user has set (the VGA
// look, paused, muted).
#pragma once

#include <string>
#include <utility>

#include "platform/host.h"

namespace duvo {

class WindowTitle {
 public:
  static constexpr double kMessageSeconds = 2;

  // The message shows from real_seconds for kMessageSeconds.
  void say(std::string message, double real_seconds);
  void setPaused(bool paused) { paused_ = paused; }
  void setMuted(bool muted) { muted_ = muted; }
  void setVgaLook(bool vga) { vga_look_ = vga; }
  // What the built-in machine's picture says while it is shown; empty for
  // none.
  void setMachine(std::string machine) { machine_ = std::move(machine); }

  // The title at real_seconds, e.g. "Duvo - saved duvo-0001.png - VGA look - paused - muted",
  // or "Duvo - GAME.ROM - F12 returns to Duvo - paused" while the machine runs.
  std::string text(double real_seconds) const;
  // When the title next changes by itself; kForever when it will not.
  double nextChange(double real_seconds) const;

 private:
  std::string machine_;
  std::string message_;
  double message_end_ = 0;
  bool paused_ = false;
  bool muted_ = false;
  bool vga_look_ = false;
};

}  // namespace duvo
