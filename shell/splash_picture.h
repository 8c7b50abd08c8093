#pragma once

namespace duvo {

// The splash picture between the boot lines and the welcome box: shown until
// a key is pressed (the key is taken), then back to the 80x25 text screen.
void ShowSplashPicture();

}  // namespace duvo
