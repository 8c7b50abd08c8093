// A bus for the Z80 under test: 64 KB of memory, ports that answer from a
// fixed function of the port and the count of reads so far, and a log of
// every write and port access with its T-state within the instruction.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "msx/z80/z80.h"

namespace duvo::testing {

struct BusAccess {
  enum Kind : std::uint8_t { kWrite, kIn, kOut };
  Kind kind;
  std::uint16_t address;
  std::uint8_t value;
  int t_state;  // from the instruction's first T-state to the access's machine cycle
  bool operator==(const BusAccess&) const = default;
};

// What a port read gives: the same on both processors as long as they read
// the same ports in the same order.
inline std::uint8_t PortValue(std::uint16_t port, std::uint64_t read_count) {
  std::uint64_t x = (static_cast<std::uint64_t>(port) << 32) ^ read_count ^ 0x9E3779B97F4A7C15;
  x = (x ^ (x >> 31)) * 0xBF58476D1CE4E5B9;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EB;
  return static_cast<std::uint8_t>(x >> 56);
}

struct TestBus {
  std::array<std::uint8_t, 65536> memory{};
  std::vector<BusAccess> log;
  std::uint64_t port_reads = 0;
  std::uint8_t data_bus = 0xFF;  // what an interrupt acknowledge reads
  int acknowledges = 0;
  int fixed_port_value = -1;          // 0..255: what every port read gives instead
  std::uint32_t read_only_below = 0;  // writes there are dropped, as in ROM
  const msx::Z80<TestBus>* cpu = nullptr;
  std::uint64_t instruction_start = 0;

  std::uint8_t read(std::uint16_t address) { return memory[address]; }
  void write(std::uint16_t address, std::uint8_t value) {
    if (address >= read_only_below) memory[address] = value;
    log.push_back({BusAccess::kWrite, address, value, now()});
  }
  std::uint8_t in(std::uint16_t port) {
    const std::uint8_t value =
        fixed_port_value >= 0 ? fixed_port_value : PortValue(port, port_reads++);
    log.push_back({BusAccess::kIn, port, value, now()});
    return value;
  }
  void out(std::uint16_t port, std::uint8_t value) {
    log.push_back({BusAccess::kOut, port, value, now()});
  }
  std::uint8_t acknowledgeInterrupt() {
    ++acknowledges;
    return data_bus;
  }

 private:
  int now() const { return cpu ? static_cast<int>(cpu->cycles() - instruction_start) : 0; }
};

}  // namespace duvo::testing
