#pragma once

#include <string>
#include <vector>

namespace duvo {

// Asks for a ROM name and plays it on the emulator ChooseEmulator names,
// then comes back. A name that names no file here, a refusal of the
// built-in machine and the last standard-error lines of an emulator that
// failed stay on view under the panel until a key.
void Launcher();

// Which emulator Play starts on rom_name, in this order: the DUVO_EMULATOR
// setting's words (double quotes group blanks into a word), or the built-in
// machine when they are the one word "built-in"; BRMSX.EXE in the current
// folder; openmsx on the PATH with its C-BIOS MSX1 machine and "-cart",
// where there is a display for its window; else the built-in machine. An
// outside emulator's words end with the name unless it is empty. The
// run-time error when "BRMSX.EXE", a blank and the name exceed the 124
// characters of a DOS command line.
struct EmulatorChoice {
  bool built_in = false;
  std::vector<std::string> command;  // an outside emulator's words, its program first
};
EmulatorChoice ChooseEmulator(const std::string& rom_name);

}  // namespace duvo
