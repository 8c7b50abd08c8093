#pragma once

#include <string>

namespace duvo {

class GifSource;

// Shows the first image of a GIF87a file on the 320x200, 256-colour screen.
// An empty name asks for one ("GIF file? "); a name without a dot gets
// ".gif". A file it refuses ends the program with a one-line message
// (status 1), which is also the end's error text; an empty reply to the
// question ends it with none.
void ShowGifFile(std::string file_name);

// Shows the first image of the GIF87a file that source holds, read from its
// signature on, and refuses files as ShowGifFile does. Leaves the source
// wherever the image's end code left it.
void ShowGifFrom(GifSource& source);

}  // namespace duvo
