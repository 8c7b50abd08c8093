// The machine's state: everything the services keep between calls, in one
// place with one reset. Shared among the services; not for the program
// above them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/screen.h"
#include "platform/internal/text_state.h"

namespace duvo {

struct KeyboardState {
  std::deque<Keystroke> buffer;  // at most kKeyBufferSize
  std::uint64_t presses = 0;     // every key press, modifiers included
  std::string expansion;         // what a soft key still has to type
  std::size_t expansion_next = 0;
};

struct SpeakerState {
  std::vector<Tone> queue;  // tones not yet ended, in order
  double last_end_seconds = -std::numeric_limits<double>::infinity();
};

// How long an empty poll pauses: the shortest pause once anything happened,
// growing while nothing else does.
struct PollState {
  // What the last empty poll saw: the activity count and the screen's
  // generation.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> seen;
  double pause_seconds = 0;
};

// The random generator's state before any seed.
inline constexpr std::uint32_t kRandomPowerOnState = 0x050000;

struct MachineState {
  Host* host = nullptr;
  Screen screen;
  TextState text;
  KeyboardState keyboard;
  std::array<std::string, 12> soft_keys;  // F1..F12, each at most 15 characters
  SpeakerState speaker;
  std::uint32_t random_state = kRandomPowerOnState;
  std::optional<std::uint64_t> presented_generation;  // the screen the host was shown last
  // Goes up at every service call a poll loop could be waiting on that does
  // not change the screen: a tone, a clock read, another wait.
  std::uint64_t activity = 0;
  PollState poll;
};

// machine.cpp. The state, at power-on until the first reset.
MachineState& Machine();
// Power-on (mode 0, standard palette, colours 7 on 0, cursor 1,1, empty key
// buffer, soft keys blank, no tones, the random generator unseeded, nothing
// presented) on host, or on none for tests of the services alone. The
// screen's generation goes on counting, so that a host never takes the new
// screen for one it has shown.
void ResetMachine(Host* host);

// screen.cpp: the screen and text state of mode 0 at power-on.
void PowerOnScreen(Screen& screen, TextState& text);

// Something other than an empty poll happened (see MachineState::activity).
inline void NoteActivity() {
  ++Machine().activity;
}

}  // namespace duvo
