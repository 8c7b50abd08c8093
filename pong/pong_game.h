#pragma once

namespace duvo {

// The hidden game, first to five points. Returns in mode 9 with the
// soft-key line shown.
void PongGame();

}  // namespace duvo
