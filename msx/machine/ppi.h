// The MSX's programmable peripheral interface, an 8255, on ports A8h-ABh.
// Port A (A8h) is the primary slot register; port B (A9h) reads the
// keyboard row that port C's bits 0-3 select; port C (AAh) also drives the
// cassette motor (bit 4) and output (bit 5), the CAPS lamp (bit 6, lit when
// low) and the key click (bit 7). ABh takes the mode word (bit 7 set) or
// sets or resets one bit of port C (bit 7 clear).
//
// Only mode 0 matters on the MSX. As on openMSX's machine: a write always
// reaches the port's latch, and the pins show the latch while the port (or
// half of port C) is an output, from the moment it becomes one; while it is
// an input the pins keep what they showed. Port A read as an input gives
// 00h, a half of port C 1s; port B read as an output gives its latch.
#pragma once

#include <cstdint>

#include "msx/machine/keyboard_matrix.h"

namespace duvo::msx {

class Ppi {
 public:
  explicit Ppi(const KeyboardMatrix& keyboard) : keyboard_(keyboard) {}

  // The power-on state: every port an input, latches and pins 0.
  void reset();

  // Port 0-3 for A8h-ABh. Reading ABh gives the mode word.
  std::uint8_t read(int port) const;
  void write(int port, std::uint8_t value);

  // What the pins drive.
  std::uint8_t slotSelect() const { return pins_a_; }
  int keyboardRow() const { return pins_c_ & 0x0F; }
  bool keyClick() const { return (pins_c_ & 0x80) != 0; }
  bool capsLamp() const { return (pins_c_ & 0x40) == 0; }

 private:
  void drivePins();

  const KeyboardMatrix& keyboard_;
  std::uint8_t mode_ = 0x9B;
  std::uint8_t latch_a_ = 0;
  std::uint8_t latch_b_ = 0;
  std::uint8_t latch_c_ = 0;
  std::uint8_t pins_a_ = 0;
  std::uint8_t pins_c_ = 0;
};

}  // namespace duvo::msx
