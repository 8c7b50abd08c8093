// Sequences of accesses to the video chip's two ports, each read with the
// value the chip hands back. They run one after another on one chip whose
// VRAM starts as InitialVram() in 16 K mode (register 1's bit 7 set, as
// C-BIOS leaves it): the unit test plays them on ours, and a cartridge
// assembled from the same table plays them on openMSX's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duvo::testing {

enum class PortOperation : std::uint8_t {
  WriteControl = 1,
  WriteData = 2,
  ReadData = 3,  // the value is the one expected
  ReadStatus = 4,
};

struct PortStep {
  PortOperation operation;
  std::uint8_t value;
};

struct PortSequence {
  std::string name;
  std::vector<PortStep> steps;
};

// Each address's byte before the sequences: its low byte XOR its high byte.
constexpr std::uint8_t InitialVram(int address) {
  return static_cast<std::uint8_t>((address ^ (address >> 8)) & 0xFF);
}

const std::vector<PortSequence>& PortSequences();

// The registers once every sequence has run.
inline constexpr std::uint8_t kRegistersAfterSequences[8]{0x03, 0xBB, 0x0F, 0xFF,
                                                          0x07, 0x7F, 0x07, 0xFF};

}  // namespace duvo::testing
