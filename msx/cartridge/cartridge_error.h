// The one exception the MSX engine throws: a file it refuses to run as a
// cartridge. what() says why, in words a user can be shown.
#pragma once

#include <stdexcept>
#include <string>

namespace duvo::msx {

class CartridgeError : public std::runtime_error {
 public:
  explicit CartridgeError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace duvo::msx
