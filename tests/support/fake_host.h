// A host for the services' tests: input scripted at virtual times, a clock
// that jumps to the next event or the deadline, and a record of what the
// services asked of it. Programs are started and lines printed the default
// way.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/machine.h"
#include "platform/internal/screen.h"
#include "tests/support/screen_text.h"

namespace duvo::testing {

// One key press of a scripted sequence: the characters of text one by one,
// or an extended key.
struct Press {
  std::string text;
  std::uint8_t scan_code = 0;
};
inline Press Text(std::string text) {
  return {std::move(text), 0};
}
inline Press Extended(std::uint8_t scan_code) {
  return {{}, scan_code};
}

class FakeHost : public Host {
 public:
  void eventAt(double seconds, InputEvent event) {
    auto later = std::upper_bound(
        events_.begin(), events_.end(), seconds,
        [](double time, const Scheduled& scheduled) { return time < scheduled.at; });
    events_.insert(later, {seconds, event});
  }
  void keyAt(double seconds, std::uint8_t character, std::uint8_t scan_code = 0) {
    eventAt(seconds, {InputEvent::Kind::Key, character, scan_code});
  }
  void pressAt(double seconds, const std::vector<Press>& presses) {
    for (const Press& press : presses) {
      if (press.text.empty()) keyAt(seconds, 0, press.scan_code);
      for (char character : press.text) {
        keyAt(seconds, static_cast<std::uint8_t>(character), character == '\r' ? kScanEnter : 0);
      }
    }
  }
  std::size_t pendingEvents() const { return events_.size(); }

  void present(const Screen& screen) override {
    ++presents;
    cursor_shown_at_present.push_back(screen.cursor_visible);
  }

  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    if (!events_.empty() && events_.front().at <= deadline_seconds) {
      Scheduled next = events_.front();
      events_.pop_front();
      clock = std::max(clock, next.at);
      return next.event;
    }
    // A test that waits forever with nothing scripted is a failing test,
    // not a hanging one.
    if (std::isinf(deadline_seconds)) throw std::runtime_error("waiting forever for input");
    clock = std::max(clock, deadline_seconds);
    return std::nullopt;
  }

  double now() override { return clock; }
  void speaker(const std::vector<Tone>& timeline) override { timelines.push_back(timeline); }
  LocalTime wallClock() override { return wall_clock; }
  int finish(int exit_status, const std::string& error_text) override {
    finished.push_back({exit_status, error_text});
    return exit_status;
  }

  struct Finish {
    int exit_status;
    std::string error_text;
  };

  double clock = 0;
  LocalTime wall_clock{1999, 9, 29, 12, 0, 0, 0};
  int presents = 0;
  std::vector<bool> cursor_shown_at_present;
  std::vector<std::vector<Tone>> timelines;
  std::vector<Finish> finished;

 private:
  struct Scheduled {
    double at;
    InputEvent event;
  };
  std::deque<Scheduled> events_;
};

// A machine at power-on on a fresh fake host.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { AttachHost(host); }

  static std::string RowTrimmed(int row) { return ScreenRowTrimmed(CurrentScreen(), row); }

  FakeHost host;
};

}  // namespace duvo::testing
