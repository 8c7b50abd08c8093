#pragma once

#include <string>

namespace duvo {

// Shows the first image of a GIF87a file on the 320x200, 256-colour screen.
// A file it refuses ends the program with a one-line message (status 1).
void ShowGifFile(std::string file_name);

}  // namespace duvo
