// The Z80's machine cycles, registers by field, arithmetic, the run loop and
// the interrupts. Included by z80.h.
#pragma once

#include "msx/z80/z80.h"

namespace duvo::msx {

// Clears only program counter, interrupt and refresh state. AF, BC, DE, HL, IX, IY, SP and WZ keep
// their contents, as do cycles_ and the level in interrupt_line_. Interrupts stay off until iff1
// is set again.
template <class Bus>
void Z80<Bus>::reset() {
  registers_.pc = 0;
  registers_.i = 0;
  registers_.r = 0;
  registers_.iff1 = registers_.iff2 = false;
  registers_.interrupt_mode = 0;
  registers_.halted = false;
  registers_.after_ei = false;
  registers_.index_prefix = 0;
  nmi_pending_ = false;
}

// until_cycle is an absolute count, not a duration. Steps are never cut short, so cycles_ may end
// beyond it; the next call starts from that later value. A prefix still waiting in index_prefix at
// the end is taken up by the next call's first step.
template <class Bus>
void Z80<Bus>::run(std::uint64_t until_cycle) {
  while (cycles_ < until_cycle) {
    if (registers_.halted && !nmi_pending_ && !(interrupt_line_ && registers_.iff1)) {
      // Nothing can end the HALT before until_cycle: count its no-op fetches
      // at once.
      const std::uint64_t fetches = (until_cycle - cycles_ + m1_cycles_ - 1) / m1_cycles_;
      // Only the low seven bits of R count; bit 7 is kept. R = 0xFE after 3 fetches becomes 0x81.
      registers_.r = (registers_.r & 0x80) | ((registers_.r + fetches) & 0x7F);
      cycles_ += fetches * m1_cycles_;
      // A single halted step would clear this too. Left set, it would hold back an interrupt
      // raised before the next call by one more step.
      registers_.after_ei = false;
      return;
    }
    step();
  }
}

// The order of the tests is the priority: a pending prefix, then NMI, then the maskable interrupt,
// then HALT. Testing the prefix first keeps interrupts from splitting a prefix from its opcode.
template <class Bus>
inline void Z80<Bus>::step() {
  Z80Registers& r = registers_;
  if (r.index_prefix != 0) [[unlikely]] {
    const std::uint8_t prefix = r.index_prefix;
    // Cleared before the dispatch, so that a value stored there by the executed opcode survives
    // for the next step.
    r.index_prefix = 0;
    if (prefix == 0xDD) {
      executeAfterPrefix<kIx>();
    } else {
      executeAfterPrefix<kIy>();
    }
    return;
  }
  if (nmi_pending_) [[unlikely]] {
    acceptNmi();
    return;
  }
  // after_ei blocks the maskable interrupt for one instruction, which lets a routine ending in EI
  // and RET return before the next interrupt. NMI does not wait for it.
  if (interrupt_line_ && r.iff1 && !r.after_ei) [[unlikely]] {
    acceptInterrupt();
    return;
  }
  // Must come before the opcode runs: cleared afterwards, it would wipe out the delay that an EI
  // executed in this step asks for.
  r.after_ei = false;
  if (r.halted) [[unlikely]] {
    incrementR();
    cycles_ += m1_cycles_;
    return;
  }
  executeMain<kHl>(fetchOpcode());
}

// iff2 is left alone, so it still holds the earlier interrupt state for RETN to restore.
template <class Bus>
void Z80<Bus>::acceptNmi() {
  Z80Registers& r = registers_;
  nmi_pending_ = false;
  r.halted = false;
  r.after_ei = false;
  r.iff1 = false;
  incrementR();
  // An opcode fetch whose byte is ignored, one more T-state, then the push.
  cycles_ += m1_cycles_ + 1;
  push(r.pc);
  r.pc = r.wz = 0x0066;
}

template <class Bus>
void Z80<Bus>::acceptInterrupt() {
  Z80Registers& r = registers_;
  r.halted = false;
  if (cycles_ == load_interrupt_register_end_) setF(f() & ~z80_flags::kParity);
  r.iff1 = r.iff2 = false;
  incrementR();
  // The acknowledge is an M1 cycle with two wait states of its own; the
  // machine's M1 wait state falls within them and adds none.
  switch (r.interrupt_mode) {
    case 2: {
      const std::uint8_t vector = bus_.acknowledgeInterrupt();
      cycles_ += kAcknowledgeCycles + 1;
      push(r.pc);
      // The vector's low bit is not masked: I = 0x80 with vector 0xFF reads the handler address
      // from 0x80FF and 0x8100. The table is read after the push, so a stack overlapping it
      // affects the address.
      const std::uint16_t table = (r.i << 8) | vector;
      const std::uint8_t low = readMemory(table);
      r.pc = r.wz = (readMemory(static_cast<std::uint16_t>(table + 1)) << 8) | low;
      return;
    }
    case 1:
      cycles_ += kAcknowledgeCycles + 1;
      push(r.pc);
      r.pc = r.wz = 0x0038;
      return;
    // pc does not advance, because the opcode came from the bus and not from memory; an RST
    // therefore pushes the address of the interrupted program. Only the acknowledge is charged
    // here, as executeMain accounts for what follows the fetch.
    default: {
      // The byte on the data bus runs as the opcode (on the MSX, RST 38h).
      const std::uint8_t opcode = bus_.acknowledgeInterrupt();
      cycles_ += kAcknowledgeCycles;
      executeMain<kHl>(opcode);
      return;
    }
  }
}

// The one read that advances R and costs m1_cycles_; operand bytes go through readImmediate, which
// does neither. As in the other bus helpers, cycles_ still holds the start of the machine cycle
// while the bus is called.
template <class Bus>
inline std::uint8_t Z80<Bus>::fetchOpcode() {
  const std::uint8_t opcode = bus_.read(registers_.pc);
  ++registers_.pc;
  incrementR();
  cycles_ += m1_cycles_;
  return opcode;
}

template <class Bus>
inline std::uint8_t Z80<Bus>::readImmediate() {
  const std::uint8_t value = bus_.read(registers_.pc);
  ++registers_.pc;
  cycles_ += 3;
  return value;
}

template <class Bus>
inline std::uint16_t Z80<Bus>::readImmediateWord() {
  // A separate statement fixes the order of the two reads. Within one expression C++ could
  // evaluate either operand of the | first and swap the bytes.
  const std::uint8_t low = readImmediate();
  return (readImmediate() << 8) | low;
}

template <class Bus>
inline std::uint8_t Z80<Bus>::readMemory(std::uint16_t address) {
  const std::uint8_t value = bus_.read(address);
  cycles_ += 3;
  return value;
}

template <class Bus>
inline void Z80<Bus>::writeMemory(std::uint16_t address, std::uint8_t value) {
  bus_.write(address, value);
  cycles_ += 3;
}

// One T-state more than a memory access: the Z80 inserts a wait state in every I/O cycle.
template <class Bus>
inline std::uint8_t Z80<Bus>::input(std::uint16_t port) {
  const std::uint8_t value = bus_.in(port);
  cycles_ += 4;
  return value;
}

template <class Bus>
inline void Z80<Bus>::output(std::uint16_t port, std::uint8_t value) {
  bus_.out(port, value);
  cycles_ += 4;
}

// The high byte goes first, so the word lies little-endian in memory. With SP = 0xC000, pushing
// 0x1234 writes 0x12 to 0xBFFF and 0x34 to 0xBFFE. SP wraps at 16 bits.
template <class Bus>
inline void Z80<Bus>::push(std::uint16_t value) {
  writeMemory(--registers_.sp, value >> 8);
  writeMemory(--registers_.sp, value & 0xFF);
}

template <class Bus>
inline std::uint16_t Z80<Bus>::pop() {
  const std::uint8_t low = readMemory(registers_.sp++);
  return (readMemory(registers_.sp++) << 8) | low;
}

// Field is the three-bit register code in Z80 opcodes: B, C, D, E, H, L, (HL), A. Kind matters
// only for 4 and 5, where it replaces H and L by the halves of IX or IY.
template <class Bus>
template <int Field, typename Z80<Bus>::IndexKind Kind>
inline std::uint8_t Z80<Bus>::reg8() const {
  const Z80Registers& r = registers_;
  if constexpr (Field == 0) return r.bc >> 8;
  if constexpr (Field == 1) return r.bc & 0xFF;
  if constexpr (Field == 2) return r.de >> 8;
  if constexpr (Field == 3) return r.de & 0xFF;
  if constexpr (Field == 4) return (Kind == kHl ? r.hl : Kind == kIx ? r.ix : r.iy) >> 8;
  if constexpr (Field == 5) return (Kind == kHl ? r.hl : Kind == kIx ? r.ix : r.iy) & 0xFF;
  if constexpr (Field == 7) return r.af >> 8;
  static_assert(Field != 6, "field 6 is (HL), not a register");
}

// Replaces one half of a pair and keeps the other, so writing A through field 7 leaves the flags
// intact.
template <class Bus>
template <int Field, typename Z80<Bus>::IndexKind Kind>
inline void Z80<Bus>::setReg8(std::uint8_t value) {
  Z80Registers& r = registers_;
  auto set_high = [value](std::uint16_t& pair) { pair = (pair & 0x00FF) | (value << 8); };
  auto set_low = [value](std::uint16_t& pair) { pair = (pair & 0xFF00) | value; };
  if constexpr (Field == 0) set_high(r.bc);
  if constexpr (Field == 1) set_low(r.bc);
  if constexpr (Field == 2) set_high(r.de);
  if constexpr (Field == 3) set_low(r.de);
  if constexpr (Field == 4) set_high(indexPair<Kind>());
  if constexpr (Field == 5) set_low(indexPair<Kind>());
  if constexpr (Field == 7) set_high(r.af);
  static_assert(Field != 6, "field 6 is (HL), not a register");
}

template <class Bus>
template <typename Z80<Bus>::IndexKind Kind>
inline std::uint16_t& Z80<Bus>::indexPair() {
  if constexpr (Kind == kHl) return registers_.hl;
  if constexpr (Kind == kIx) return registers_.ix;
  if constexpr (Kind == kIy) return registers_.iy;
}

// Field 3 means SP here. PUSH and POP use the same code for AF, so they cannot take that operand
// from this function.
template <class Bus>
template <int Field, typename Z80<Bus>::IndexKind Kind>
inline std::uint16_t& Z80<Bus>::pair() {
  if constexpr (Field == 0) return registers_.bc;
  if constexpr (Field == 1) return registers_.de;
  if constexpr (Field == 2) return indexPair<Kind>();
  if constexpr (Field == 3) return registers_.sp;
}

// For IX and IY this consumes the displacement byte and spends cycles, so call it once per
// instruction and before reading any later immediate. The displacement is signed: IX = 0x8000 with
// byte 0xFE gives 0x7FFE.
template <class Bus>
template <typename Z80<Bus>::IndexKind Kind>
inline std::uint16_t Z80<Bus>::memoryOperand() {
  if constexpr (Kind == kHl) {
    return registers_.hl;
  } else {
    const auto displacement = static_cast<std::int8_t>(readImmediate());
    cycles_ += 5;
    const std::uint16_t address = indexPair<Kind>() + displacement;
    registers_.wz = address;
    return address;
  }
}

// field is the opcode's condition code in the order NZ, Z, NC, C, PO, PE, P, M. Odd codes test for
// a set flag, even ones for a clear flag.
template <class Bus>
inline bool Z80<Bus>::condition(int field) const {
  using namespace z80_flags;
  const std::uint8_t flags = f();
  switch (field) {
    case 0:
      return !(flags & kZero);
    case 1:
      return flags & kZero;
    case 2:
      return !(flags & kCarry);
    case 3:
      return flags & kCarry;
    case 4:
      return !(flags & kParity);
    case 5:
      return flags & kParity;
    case 6:
      return !(flags & kSign);
    default:
      return flags & kSign;
  }
}

// carry must be 0 or 1. left ^ value ^ result has a 1 wherever a carry entered a bit, so bit 4 is
// the half carry. Overflow needs operands of equal sign and a result of the other: 0x7F + 0x01
// gives 0x80, and bit 7 shifted down by 5 lands on P/V.
template <class Bus>
inline void Z80<Bus>::add8(std::uint8_t value, int carry) {
  using namespace z80_flags;
  const unsigned left = a();
  const unsigned result = left + value + carry;
  setF(kSignZero53[result & 0xFF] | ((left ^ value ^ result) & kHalf) |
       (((left ^ ~value) & (left ^ result) & 0x80) >> 5) | (result >> 8));
  setA(result);
}

template <class Bus>
inline void Z80<Bus>::subtract8(std::uint8_t value, int carry) {
  using namespace z80_flags;
  const unsigned left = a();
  // Unsigned wraparound carries the borrow into the upper bits: 0x10 - 0x20 gives 0xFFFFFFF0,
  // whose bit 8 becomes the carry flag. Overflow here needs operands of different sign.
  const unsigned result = left - value - carry;
  setF(kSignZero53[result & 0xFF] | ((left ^ value ^ result) & kHalf) |
       (((left ^ value) & (left ^ result) & 0x80) >> 5) | kSubtract | ((result >> 8) & kCarry));
  setA(result);
}

template <class Bus>
inline void Z80<Bus>::compare8(std::uint8_t value) {
  using namespace z80_flags;
  const unsigned left = a();
  const unsigned result = left - value;
  // Bits 3 and 5 come from the operand, not the difference.
  setF((kSignZero53[result & 0xFF] & (kSign | kZero)) | (value & kBits53) |
       ((left ^ value ^ result) & kHalf) | (((left ^ value) & (left ^ result) & 0x80) >> 5) |
       kSubtract | ((result >> 8) & kCarry));
}

// operation is the opcode's three-bit code: ADD, ADC, SUB, SBC, AND, XOR, OR, CP. The logical
// cases write A and F in one go, which clears carry and subtract; only AND sets half carry.
template <class Bus>
inline void Z80<Bus>::alu8(int operation, std::uint8_t value) {
  using namespace z80_flags;
  switch (operation) {
    case 0:
      add8(value, 0);
      return;
    case 1:
      add8(value, f() & kCarry);
      return;
    case 2:
      subtract8(value, 0);
      return;
    case 3:
      subtract8(value, f() & kCarry);
      return;
    case 4: {
      const std::uint8_t result = a() & value;
      registers_.af = (result << 8) | kSignZero53Parity[result] | kHalf;
      return;
    }
    case 5: {
      const std::uint8_t result = a() ^ value;
      registers_.af = (result << 8) | kSignZero53Parity[result];
      return;
    }
    case 6: {
      const std::uint8_t result = a() | value;
      registers_.af = (result << 8) | kSignZero53Parity[result];
      return;
    }
    default:
      compare8(value);
      return;
  }
}

// Carry must survive, since INC does not affect it. The result alone can index the flag table
// because it determines the operand: 0x80 can come only from 0x7F, the overflow case.
template <class Bus>
inline std::uint8_t Z80<Bus>::increment8(std::uint8_t value) {
  const std::uint8_t result = value + 1;
  setF((f() & z80_flags::kCarry) | z80_flags::kIncrement[result]);
  return result;
}

template <class Bus>
inline std::uint8_t Z80<Bus>::decrement8(std::uint8_t value) {
  const std::uint8_t result = value - 1;
  setF((f() & z80_flags::kCarry) | z80_flags::kDecrement[result]);
  return result;
}

// Sign, zero and parity are kept, unlike in the two carry versions below. The sum is returned, not
// stored, so the caller chooses the destination. 0x0FFF + 1 gives 0x1000 and sets half carry, the
// carry out of bit 11.
template <class Bus>
inline std::uint16_t Z80<Bus>::add16(std::uint16_t left, std::uint16_t right) {
  using namespace z80_flags;
  registers_.wz = left + 1;
  const unsigned result = left + right;
  setF((f() & (kSign | kZero | kParity)) | ((result >> 8) & kBits53) |
       (((left ^ right ^ result) >> 8) & kHalf) | (result >> 16));
  cycles_ += 7;
  return result;
}

template <class Bus>
inline void Z80<Bus>::addWithCarry16(std::uint16_t value) {
  using namespace z80_flags;
  const unsigned left = registers_.hl;
  registers_.wz = left + 1;
  const unsigned result = left + value + (f() & kCarry);
  // The 8-bit formulas moved up a byte: overflow comes from bit 15, shifted by 13 to P/V, and zero
  // is judged on all 16 bits.
  setF(((result >> 8) & (kSign | kBits53)) | (((left ^ value ^ result) >> 8) & kHalf) |
       (((left ^ ~value) & (left ^ result) & 0x8000) >> 13) | (result >> 16) |
       ((result & 0xFFFF) == 0 ? kZero : 0));
  registers_.hl = result;
  cycles_ += 7;
}

template <class Bus>
inline void Z80<Bus>::subtractWithCarry16(std::uint16_t value) {
  using namespace z80_flags;
  const unsigned left = registers_.hl;
  registers_.wz = left + 1;
  const unsigned result = left - value - (f() & kCarry);
  setF(((result >> 8) & (kSign | kBits53)) | (((left ^ value ^ result) >> 8) & kHalf) |
       (((left ^ value) & (left ^ result) & 0x8000) >> 13) | ((result >> 16) & kCarry) |
       ((result & 0xFFFF) == 0 ? kZero : 0) | kSubtract);
  registers_.hl = result;
  cycles_ += 7;
}

// Sets the flags but only returns the result; the caller stores it. The rotates through carry read
// the old flag, so setF has to wait until after the switch.
template <class Bus>
inline std::uint8_t Z80<Bus>::shiftRotate(int operation, std::uint8_t value) {
  using namespace z80_flags;
  std::uint8_t result;
  std::uint8_t carry;
  switch (operation) {
    case 0:
      result = (value << 1) | (value >> 7), carry = value >> 7;
      break;  // RLC
    case 1:
      result = (value >> 1) | (value << 7), carry = value & 1;
      break;  // RRC
    case 2:
      result = (value << 1) | (f() & kCarry), carry = value >> 7;
      break;  // RL
    case 3:
      // Shifting F left by 7 puts the old carry in bit 7; the other flags fall away when the value
      // is narrowed to 8 bits.
      result = (value >> 1) | (f() << 7), carry = value & 1;
      break;  // RR
    case 4:
      result = value << 1, carry = value >> 7;
      break;  // SLA
    case 5:
      result = (value >> 1) | (value & 0x80), carry = value & 1;
      break;  // SRA
    case 6:
      result = (value << 1) | 1, carry = value >> 7;
      break;  // SLL
    default:
      result = value >> 1, carry = value & 1;
      break;  // SRL
  }
  setF(kSignZero53Parity[result] | carry);
  return result;
}

// Bits 3 and 5 come in separately because their source depends on the operand's form, not always
// on the tested value. Sign can be set only when bit 7 is the one tested.
template <class Bus>
inline void Z80<Bus>::bitTest(int bit, std::uint8_t value, std::uint8_t bits_3_and_5) {
  using namespace z80_flags;
  const std::uint8_t tested = value & (1 << bit);
  setF((f() & kCarry) | kHalf | (bits_3_and_5 & kBits53) | (tested & kSign) |
       (tested ? 0 : kZero | kParity));
}

// Turns the binary result of a BCD addition or subtraction back into BCD. 0x15 + 0x27 leaves 0x3C;
// the low digit exceeds 9, so 0x06 is added and A becomes 0x42.
template <class Bus>
void Z80<Bus>::decimalAdjust() {
  using namespace z80_flags;
  const std::uint8_t value = a();
  const std::uint8_t flags = f();
  std::uint8_t correction = 0;
  std::uint8_t carry = flags & kCarry;
  if ((flags & kHalf) || (value & 0x0F) > 9) correction = 0x06;
  // Tests the uncorrected value, with the low digit taken into account: 0x9A needs both
  // corrections, and adding 0x66 gives 0x00 with carry set. A carry already set is never cleared.
  if (carry || value > 0x99) {
    correction |= 0x60;
    carry = kCarry;
  }
  std::uint8_t result;
  std::uint8_t half;
  if (flags & kSubtract) {
    result = value - correction;
    // After a subtraction, half carry remains only if taking 6 from the low digit borrows again:
    // 0x1B becomes 0x15 and clears it, since 0xB is not below 6.
    half = ((flags & kHalf) && (value & 0x0F) < 6) ? kHalf : 0;
  } else {
    result = value + correction;
    half = (value & 0x0F) > 9 ? kHalf : 0;
  }
  registers_.af = (result << 8) | kSignZero53Parity[result] | half | (flags & kSubtract) | carry;
}

}  // namespace duvo::msx
