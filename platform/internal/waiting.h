// When the host is shown the screen.
#pragma once

namespace duvo {

// Presents the screen if it changed since it was last presented.
void PresentIfChanged();

}  // namespace duvo
