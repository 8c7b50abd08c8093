#pragma once

namespace duvo {

// Each writes in white on black, waits for one key (which stays in the
// buffer for the next prompt) and leaves the colours at 0 on 0.
void MemoryFigures();
void DirectoryListing();  // every file of the current folder
void RomListing();        // the current folder's .ROM files

}  // namespace duvo
