// A file the MSX engine refuses to run as a cartridge, one of its errors
// (MachineError, msx/machine_error.h). what() says why, in words a user can
// be shown.
#pragma once

#include <string>

#include "msx/machine_error.h"

namespace duvo::msx {

class CartridgeError : public MachineError {
 public:
  explicit CartridgeError(const std::string& reason) : MachineError(reason) {}
};

}  // namespace duvo::msx
