// One frame of a rally on the screen: draw, pace, poll one key, erase,
// bounce, move.
#pragma once

#include "pong/pong_rules.h"

namespace duvo::pong {

struct Scores {
  int player = 0;
  int computer = 0;
};

// Lasts one clock tick, two when the ball bounces (the bounce's tone waits
// for the frame's silent tone, the next frame's for the bounce's).
void RunFrame(Rally& rally, const Scores& scores);

}  // namespace duvo::pong
