// A file dropped on the window: copied into a folder (the current one) so
// that the listings and Play find it, under a name of its own.
#pragma once

#include <filesystem>
#include <string>

namespace duvo {

// Copies the file at dropped into folder under its own name, or NAME-2.EXT,
// NAME-3.EXT, ... when that is taken: never over a file. Returns what the
// title says of it ("copied GAME.ROM"). Throws std::runtime_error saying why
// it was refused (a folder, a file that cannot be read, no free name).
std::string TakeDroppedFile(const std::filesystem::path& dropped,
                            const std::filesystem::path& folder);

}  // namespace duvo
