// A Z80, exact to the flag and the T-state, driven by the machine around it.
//
// The machine's bus is a template parameter so that its calls inline. A Bus
// is any type with
//   std::uint8_t read(std::uint16_t address);   every memory read, fetches too
//   void write(std::uint16_t address, std::uint8_t value);
//   std::uint8_t in(std::uint16_t port);        the full 16-bit port address
//   void out(std::uint16_t port, std::uint8_t value);
//   std::uint8_t acknowledgeInterrupt();        the data bus in an interrupt
//                                               acknowledge (modes 0 and 2)
// While a bus call runs, cycles() is the T-state at which that access's
// machine cycle begins (the earlier machine cycles and their waits counted).
#pragma once

#include <cstdint>

#include "msx/z80/z80_flag_tables.h"
#include "msx/z80/z80_registers.h"

namespace duvo::msx {

template <class Bus>
class Z80 {
 public:
  // m1_wait_states: extra T-states in every opcode or prefix fetch (an
  // NMI's ignored fetch too, not an interrupt acknowledge); the MSX adds one.
  explicit Z80(Bus& bus, int m1_wait_states = 0) : bus_(bus), m1_cycles_(4 + m1_wait_states) {}

  // The /RESET line: PC, I, R, the interrupt flip-flops and mode to 0; the
  // other registers keep their values. The T-state count goes on.
  void reset();

  // T-states since power-on.
  std::uint64_t cycles() const { return cycles_; }

  // Runs whole instructions until cycles() >= until_cycle. An accepted
  // interrupt counts as an instruction; so does each prefix of a chain of
  // DD/FD prefixes but the last.
  void run(std::uint64_t until_cycle);
  // Runs one instruction, or accepts one interrupt.
  void step();

  // The level-triggered /INT line: while it is active, an interrupt is taken
  // at each instruction boundary where IFF1 is set.
  void setInterruptLine(bool active) { interrupt_line_ = active; }
  bool interruptLine() const { return interrupt_line_; }
  // A falling edge on /NMI: taken at the next instruction boundary.
  void triggerNmi() { nmi_pending_ = true; }

  Z80Registers& registers() { return registers_; }
  const Z80Registers& registers() const { return registers_; }
  int m1WaitStates() const { return m1_cycles_ - 4; }

 private:
  enum IndexKind { kHl, kIx, kIy };

  // The bus, with the T-states of each machine cycle.
  std::uint8_t fetchOpcode();
  std::uint8_t readImmediate();
  std::uint16_t readImmediateWord();
  std::uint8_t readMemory(std::uint16_t address);
  void writeMemory(std::uint16_t address, std::uint8_t value);
  std::uint8_t input(std::uint16_t port);
  void output(std::uint16_t port, std::uint8_t value);
  void push(std::uint16_t value);
  std::uint16_t pop();
  void addCycles(int count) { cycles_ += count; }

  // Registers by the opcode's 3-bit field (0 B, 1 C, 2 D, 3 E, 4 H, 5 L,
  // 7 A); under a DD/FD prefix H and L are the index register's halves.
  template <int Field, IndexKind Kind>
  std::uint8_t reg8() const;
  template <int Field, IndexKind Kind>
  void setReg8(std::uint8_t value);
  // Register pairs by the opcode's 2-bit field (0 BC, 1 DE, 2 HL/IX/IY, 3 SP).
  template <int Field, IndexKind Kind>
  std::uint16_t& pair();
  template <IndexKind Kind>
  std::uint16_t& indexPair();
  // The address of (HL), or of (IX+d) with its displacement fetched.
  template <IndexKind Kind>
  std::uint16_t memoryOperand();

  std::uint8_t a() const { return registers_.af >> 8; }
  std::uint8_t f() const { return registers_.af & 0xFF; }
  void setA(std::uint8_t value) { registers_.af = (registers_.af & 0x00FF) | (value << 8); }
  void setF(std::uint8_t value) { registers_.af = (registers_.af & 0xFF00) | value; }
  void incrementR() { registers_.r = (registers_.r & 0x80) | ((registers_.r + 1) & 0x7F); }

  // Arithmetic and logic with their flags.
  void add8(std::uint8_t value, int carry);
  void subtract8(std::uint8_t value, int carry);
  void compare8(std::uint8_t value);
  void alu8(int operation, std::uint8_t value);
  std::uint8_t increment8(std::uint8_t value);
  std::uint8_t decrement8(std::uint8_t value);
  std::uint16_t add16(std::uint16_t left, std::uint16_t right);
  void addWithCarry16(std::uint16_t value);
  void subtractWithCarry16(std::uint16_t value);
  std::uint8_t shiftRotate(int operation, std::uint8_t value);
  void bitTest(int bit, std::uint8_t value, std::uint8_t bits_3_and_5);
  void decimalAdjust();

  // The instruction sets, each entered after its opcode's fetch.
  template <IndexKind Kind>
  void executeMain(std::uint8_t opcode);
  template <IndexKind Kind>
  void executeAfterPrefix();
  void executeBit(std::uint8_t opcode);
  template <IndexKind Kind>
  void executeIndexedBit();
  void executeExtended(std::uint8_t opcode);
  void blockLoad(int direction, bool repeat);
  void blockCompare(int direction, bool repeat);
  void blockInput(int direction, bool repeat);
  void blockOutput(int direction, bool repeat);
  bool condition(int field) const;

  void acceptNmi();
  void acceptInterrupt();

  // An interrupt acknowledge's M1 cycle: 4 T-states and its own two waits.
  static constexpr int kAcknowledgeCycles = 6;

  Bus& bus_;
  Z80Registers registers_;
  std::uint64_t cycles_ = 0;
  int m1_cycles_;
  bool interrupt_line_ = false;
  bool nmi_pending_ = false;
  // The T-state at which the last LD A,I or LD A,R ended: an interrupt
  // taken right after it finds P/V cleared.
  std::uint64_t load_interrupt_register_end_ = ~std::uint64_t{0};
};

}  // namespace duvo::msx

#include "msx/z80/z80_bit_instructions.h"
#include "msx/z80/z80_core.h"
#include "msx/z80/z80_extended_instructions.h"
#include "msx/z80/z80_main_instructions.h"
