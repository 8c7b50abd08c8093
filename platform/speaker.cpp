// The tone queue: tones on the host clock, each starting when the one before
// it ends, handed to the host as a timeline after every change.
#include "platform/internal/speaker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/internal/machine.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/waiting.h"

namespace duvo {
namespace {

constexpr double kTickSeconds = 1.0 / kTicksPerSecond;
constexpr int kBellFrequencyHz = 800;
constexpr double kBellSeconds = 0.25;

SpeakerState& Speaker() {
  return Machine().speaker;
}

// Blocks on the host until the last queued tone has ended.
void WaitForLastTone() {
  Host& host = CurrentHost();
  while (host.now() < Speaker().last_end_seconds) WaitForEvent(Speaker().last_end_seconds);
}

// A tone that follows one just ended starts exactly where it ended, so that a
// loop paced by tones keeps its pace even when each wake-up is a little late.
double NextStart(double now) {
  double last_end = Speaker().last_end_seconds;
  return now - last_end < kTickSeconds ? last_end : now;
}

void Enqueue(Tone tone) {
  NoteActivity();
  SpeakerState& speaker = Speaker();
  Host& host = CurrentHost();
  double now = host.now();
  std::erase_if(speaker.queue, [now](const Tone& queued) { return queued.end_seconds <= now; });
  speaker.queue.push_back(tone);
  speaker.last_end_seconds = tone.end_seconds;
  host.speaker(speaker.queue);
}

}  // namespace

void PlayTone(double frequency_hz, double duration_ticks) {
  bool frequency_ok = frequency_hz == 0 || (frequency_hz >= 37 && frequency_hz <= 32767);
  double ticks = std::round(duration_ticks);
  if (!frequency_ok || !(ticks >= 0 && ticks <= 65535)) {
    throw RuntimeError("Illegal function call");
  }
  Host& host = CurrentHost();
  if (ticks == 0) {
    NoteActivity();
    Speaker().queue.clear();
    Speaker().last_end_seconds = host.now();
    host.speaker({});
    return;
  }
  WaitForLastTone();
  double start = NextStart(host.now());
  Enqueue(
      {start, start + ticks * kTickSeconds, static_cast<int>(std::lround(frequency_hz)), false});
}

void Beep() {
  WaitForLastTone();
  double start = NextStart(CurrentHost().now());
  Enqueue({start, start + kBellSeconds, kBellFrequencyHz, true});
}

void RingBell() {
  double start = std::max(CurrentHost().now(), Speaker().last_end_seconds);
  Enqueue({start, start + kBellSeconds, kBellFrequencyHz, true});
}

}  // namespace duvo
