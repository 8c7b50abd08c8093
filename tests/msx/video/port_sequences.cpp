#include "tests/msx/video/port_sequences.h"

namespace duvo::testing {
namespace {

using Steps = std::vector<PortStep>;

PortStep Control(std::uint8_t value) {
  return {PortOperation::WriteControl, value};
}
PortStep Data(std::uint8_t value) {
  return {PortOperation::WriteData, value};
}
PortStep Read(std::uint8_t expected) {
  return {PortOperation::ReadData, expected};
}
PortStep Status() {
  return {PortOperation::ReadStatus, 0};
}

Steps WriteAddress(int address) {
  return {Control(address & 0xFF), Control(0x40 | (address >> 8))};
}
Steps ReadAddress(int address) {
  return {Control(address & 0xFF), Control(address >> 8)};
}
Steps Register(int number, std::uint8_t value) {
  return {Control(value), Control(static_cast<std::uint8_t>(0x80 | number))};
}

Steps Join(std::initializer_list<Steps> parts) {
  Steps steps;
  for (const Steps& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

constexpr std::uint8_t At(int address) {
  return InitialVram(address);
}

}  // namespace

const std::vector<PortSequence>& PortSequences() {
  static const std::vector<PortSequence> sequences{
      {"every register set, the display blanked so that no sprite work interferes",
       Join({Register(0, 0), Register(1, 0x80), Register(2, 0), Register(3, 0), Register(4, 0),
             Register(5, 0), Register(6, 0), Register(7, 0)})},
      {"data writes go to the write address, the counter moving on",
       Join({WriteAddress(0x0100),
             {Data(0x11), Data(0x22), Data(0x33)},
             ReadAddress(0x0100),
             {Read(0x11), Read(0x22), Read(0x33)}})},
      {"a read setup fills the buffer, and each read hands it over and refills it",
       Join({ReadAddress(0x0234), {Read(At(0x0234)), Read(At(0x0235)), Read(At(0x0236))}})},
      {"a write setup does not read ahead: the first read gives the old buffer",
       Join({WriteAddress(0x0300), {Read(At(0x0237)), Read(At(0x0300))}})},
      {"a data write after a read setup lands past the read-ahead and fills the buffer",
       Join({ReadAddress(0x0400),
             {Data(0xAA), Read(0xAA), Read(At(0x0402))},
             ReadAddress(0x0400),
             {Read(At(0x0400)), Read(0xAA), Read(At(0x0402))}})},
      {"a status read between the two bytes starts the pair again",
       Join({{Control(0x12), Status()}, ReadAddress(0x0500), {Read(At(0x0500))}})},
      {"the first byte goes into the address's low byte at once",
       Join({ReadAddress(0x0510), {Control(0x20), Status(), Read(At(0x0510)), Read(At(0x0520))}})},
      {"a data read between the two bytes starts the pair again",
       Join({ReadAddress(0x0600),
             {Control(0x55), Read(At(0x0600)), Read(At(0x0655))},
             ReadAddress(0x0700),
             {Read(At(0x0700))}})},
      {"a data write between the two bytes starts the pair again",
       Join(
           {WriteAddress(0x0800), {Control(0x33), Data(0x5A)}, ReadAddress(0x0833), {Read(0x5A)}})},
      {"a register write loads the address from its two bytes, without reading ahead",
       Join({ReadAddress(0x0900), Register(7, 0xF4), {Read(At(0x0900)), Read(At(0x07F4))}})},
      {"a status read between a register's two bytes makes the next byte a first one",
       Join({{Control(0x0F), Status(), Control(0x87), Control(0x4A), Data(0x99)},
             ReadAddress(0x0A87),
             {Read(0x99)}})},
      {"writes wrap from 3FFFh to 0000h",
       Join({WriteAddress(0x3FFF),
             {Data(0x77), Data(0x88)},
             ReadAddress(0x3FFE),
             {Read(At(0x3FFE)), Read(0x77), Read(0x88), Read(At(0x0001))}})},
      {"the read-ahead wraps from 3FFFh to 0000h",
       Join({ReadAddress(0x3FFF), {Read(0x77), Read(0x88), Read(At(0x0001))}})},
      {"a write setup's second byte gives the address's six high bits",
       Join({{Control(0x00), Control(0x7F), Data(0x66)}, ReadAddress(0x3F00), {Read(0x66)}})},
      {"registers keep only their used bits",
       Join({Register(0, 0xFF), Register(1, 0xBF), Register(2, 0xFF), Register(3, 0xFF),
             Register(4, 0xFF), Register(5, 0xFF), Register(7, 0xFF)})},
      {"a register write with bit 6 set, to a number above 7, writes register number & 7",
       Join({{Control(0xFF), Control(0xCE)}})},
  };
  return sequences;
}

}  // namespace duvo::testing
