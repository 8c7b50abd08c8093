// The time of day and the date, read from the host's wall clock.
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/internal/machine.h"
#include "platform/internal/machine_state.h"

namespace duvo {
namespace {

// A clock read is activity: a poll loop that reads the clock must see it move.
LocalTime ReadWallClock() {
  NoteActivity();
  return CurrentHost().wallClock();
}

}  // namespace

std::string CurrentTime() {
  LocalTime time = ReadWallClock();
  int seconds = time.hour * 3600 + time.minute * 60 + time.second + (time.hundredths >= 50 ? 1 : 0);
  seconds %= 24 * 3600;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string CurrentDate() {
  LocalTime time = ReadWallClock();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", time.month, time.day, time.year);
  return text;
}

float SecondsSinceMidnight() {
  LocalTime time = ReadWallClock();
  int whole = time.hour * 3600 + time.minute * 60 + time.second;
  return static_cast<float>(whole + time.hundredths / 100.0);
}

}  // namespace duvo
