// The speaker as the services share it.
#pragma once

namespace duvo {

// Queues the console bell after whatever is playing, without waiting; the
// keyboard rings it when its buffer is full.
void RingBell();

}  // namespace duvo
