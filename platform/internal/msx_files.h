// The files the built-in MSX machine runs: C-BIOS's two ROMs and the
// cartridge.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace duvo {

// A file's bytes, or why it cannot be used: one line for the screen, in PC
// characters.
struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::string problem;  // empty when the bytes were read
};

// Where C-BIOS is looked for: the folder DUVO_CBIOS names when it is set,
// else the one Debian's cbios installs (the build's DUVO_CBIOS_DIR).
std::vector<std::filesystem::path> CbiosFolders();
std::filesystem::path DefaultCbiosFolder();

// The C-BIOS file of this name and size from the first folder that holds it.
FileBytes ReadCbiosFile(const std::string& file_name, std::size_t size);

// The cartridge file of this name (on disk, from the current folder), at
// most max_size + 1 bytes so that a larger one can be told apart; shown is
// the name as the user typed it.
FileBytes ReadCartridgeFile(const std::filesystem::path& name, const std::string& shown,
                            std::size_t max_size);

}  // namespace duvo
