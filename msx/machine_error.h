// The MSX engine's errors, all of one family so that the platform catches
// one type: bytes the engine refuses to run (a cartridge that is none,
// CartridgeError; a BIOS of the wrong size, BiosError). what() says why, in
// words a user can be shown. The engine throws nothing else of its own.
#pragma once

#include <stdexcept>
#include <string>

namespace duvo::msx {

class MachineError : public std::runtime_error {
 public:
  explicit MachineError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace duvo::msx
