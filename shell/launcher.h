#pragma once

namespace duvo {

// Asks for a ROM name and hands it to the outside emulator, then comes back.
void Launcher();

}  // namespace duvo
