#pragma once

#include <string>
#include <vector>

namespace duvo {

// Asks for a ROM name and hands it to the outside emulator, then comes back.
void Launcher();

// True when neither DUVO_EMULATOR nor BRMSX.EXE in the current folder names
// the emulator but openmsx is on the PATH: Play starts that one.
bool PlaysInstalledEmulator();

// The words that run the outside emulator on rom_name: the DUVO_EMULATOR
// setting's words (double quotes group blanks into a word), or the emulator
// in the current folder, or else openmsx on the PATH with its C-BIOS MSX1
// machine and "-cart"; then the name unless it is empty. The run-time
// error when "BRMSX.EXE", a blank and the name exceed the 124 characters of
// a DOS command line.
std::vector<std::string> EmulatorCommand(const std::string& rom_name);

}  // namespace duvo
