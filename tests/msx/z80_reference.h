// z80ex, the reference Z80, on the same kind of bus as the processor under
// test (tests/msx/z80_test_bus.h): a memory, ports answering PortValue, a log
// of writes and port accesses, and one wait state per M1 cycle when asked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "msx/z80/z80_registers.h"
#include "tests/msx/z80_test_bus.h"

struct _z80_cpu_context;

namespace duvo::testing {

class ReferenceZ80 {
 public:
  explicit ReferenceZ80(int m1_wait_states);
  ~ReferenceZ80();
  ReferenceZ80(const ReferenceZ80&) = delete;
  ReferenceZ80& operator=(const ReferenceZ80&) = delete;

  std::array<std::uint8_t, 65536> memory{};
  std::vector<BusAccess> log;
  std::uint8_t data_bus = 0xFF;
  std::uint32_t read_only_below = 0;  // writes there are dropped, as in ROM
  int fixed_port_value = -1;          // 0..255: what every port read gives instead

  // Everything but WZ, which z80ex neither shows nor takes, and the EI and
  // prefix states. PC while halted is the address after the HALT, as ours.
  void setRegisters(const msx::Z80Registers& registers);
  msx::Z80Registers registers() const;
  void setAf(std::uint16_t af);
  void enableInterrupts();  // IFF1 and IFF2 set
  // Sets WZ by running JP nn at `scratch` (its three bytes put back after),
  // then puts the registers back.
  void setWz(std::uint16_t wz, std::uint16_t scratch);

  // One whole instruction, its prefixes included; the T-states it took.
  int step();
  // Interrupts: the T-states, or 0 when the processor does not take it now.
  int interrupt();
  int nmi();
  bool nmiPossible() const;
  bool halted() const;

 private:
  friend struct ReferenceCallbacks;
  _z80_cpu_context* cpu_;
  int m1_wait_states_;
  bool in_interrupt_ = false;
  int t_before_opcode_ = 0;  // T-states of this instruction's earlier prefixes
  std::uint64_t port_reads_ = 0;
};

}  // namespace duvo::testing
