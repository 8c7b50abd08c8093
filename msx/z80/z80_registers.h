// The Z80's registers and the internal state that carries from one
// instruction to the next, as a plain struct: for tests, a debugger's view and
// the machine's saved state.
#pragma once

#include <cstdint>

namespace duvo::msx {

// The flag bits of F.
enum Z80Flag : std::uint8_t {
  kFlagCarry = 0x01,
  kFlagSubtract = 0x02,
  kFlagParityOverflow = 0x04,
  kFlagBit3 = 0x08,  // undocumented: a copy of a result bit
  kFlagHalfCarry = 0x10,
  kFlagBit5 = 0x20,  // undocumented: a copy of a result bit
  kFlagZero = 0x40,
  kFlagSign = 0x80,
};

struct Z80Registers {
  // The main set; the high byte of each pair is the first letter (A, B, D, H).
  std::uint16_t af = 0xFFFF, bc = 0xFFFF, de = 0xFFFF, hl = 0xFFFF;
  // The alternate set, swapped in by EX AF,AF' and EXX.
  std::uint16_t af_alternate = 0xFFFF, bc_alternate = 0xFFFF, de_alternate = 0xFFFF,
                hl_alternate = 0xFFFF;
  std::uint16_t ix = 0xFFFF, iy = 0xFFFF, sp = 0xFFFF, pc = 0;
  // The internal address latch (MEMPTR), seen only through bits 3 and 5 of
  // BIT n,(HL).
  std::uint16_t wz = 0;
  std::uint8_t i = 0;
  std::uint8_t r = 0;  // the low seven bits count opcode fetches; bit 7 is kept
  bool iff1 = false, iff2 = false;
  std::uint8_t interrupt_mode = 0;  // 0, 1 or 2
  // After HALT: pc is the address after the HALT, and the processor fetches
  // no-ops there (counting R) until an interrupt.
  bool halted = false;
  // The instruction just run was EI: a maskable interrupt waits until one
  // more instruction has run.
  bool after_ei = false;
  // 0, or the DD/FD prefix whose opcode is still to come: a chain of index
  // prefixes is run one prefix a step, and no interrupt is accepted between.
  std::uint8_t index_prefix = 0;

  std::uint8_t a() const { return af >> 8; }
  std::uint8_t f() const { return af & 0xFF; }
};

}  // namespace duvo::msx
