// Every wait of the services: when the host is shown the screen, and how
// input reaches the key buffer.
#pragma once

namespace duvo {

// Presents the screen if it changed since it was last presented.
void PresentIfChanged();

// Presents the screen when it changed, then takes input events until the
// deadline (host clock), putting keys into the buffer. Returns when an event
// arrived (true) or the deadline passed.
bool WaitForEvent(double deadline_seconds);

}  // namespace duvo
