// The ED instructions. Included by z80.h.
#pragma once

#include "msx/z80/z80.h"

namespace duvo::msx {

template <class Bus>
void Z80<Bus>::executeExtended(std::uint8_t opcode) {
  using namespace z80_flags;
  Z80Registers& r = registers_;
  switch (opcode) {
    case 0x40: {  // IN B,(C)
      const std::uint8_t value = input(r.bc);
      r.wz = r.bc + 1;
      setF((f() & kCarry) | kSignZero53Parity[value]);
      setReg8<0, kHl>(value);
      return;
    }
    case 0x41: {  // OUT (C),B
      output(r.bc, reg8<0, kHl>());
      r.wz = r.bc + 1;
      return;
    }
    case 0x48: {  // IN C,(C)
      const std::uint8_t value = input(r.bc);
      r.wz = r.bc + 1;
      setF((f() & kCarry) | kSignZero53Parity[value]);
      setReg8<1, kHl>(value);
      return;
    }
    case 0x49: {  // OUT (C),C
      output(r.bc, reg8<1, kHl>());
      r.wz = r.bc + 1;
      return;
    }
    case 0x50: {  // IN D,(C)
      const std::uint8_t value = input(r.bc);
      r.wz = r.bc + 1;
      setF((f() & kCarry) | kSignZero53Parity[value]);
      setReg8<2, kHl>(value);
      return;
    }
    case 0x51: {  // OUT (C),D
      output(r.bc, reg8<2, kHl>());
      r.wz = r.bc + 1;
      return;
    }
    case 0x58: {  // IN E,(C)
      const std::uint8_t value = input(r.bc);
      r.wz = r.bc + 1;
      setF((f() & kCarry) | kSignZero53Parity[value]);
      setReg8<3, kHl>(value);
      return;
    }
    case 0x59: {  // OUT (C),E
      output(r.bc, reg8<3, kHl>());
      r.wz = r.bc + 1;
      return;
    }
    case 0x60: {  // IN H,(C)
      const std::uint8_t value = input(r.bc);
      r.wz = r.bc + 1;
      setF((f() & kCarry) | kSignZero53Parity[value]);
      setReg8<4, kHl>(value);
      return;
    }
    case 0x61: {  // OUT (C),H
      output(r.bc, reg8<4, kHl>());
      r.wz = r.bc + 1;
      return;
    }
    case 0x68: {  // IN L,(C)
      const std::uint8_t value = input(r.bc);
      r.wz = r.bc + 1;
      setF((f() & kCarry) | kSignZero53Parity[value]);
      setReg8<5, kHl>(value);
      return;
    }
    case 0x69: {  // OUT (C),L
      output(r.bc, reg8<5, kHl>());
      r.wz = r.bc + 1;
      return;
    }
    case 0x70: {  // IN (C): flags only
      const std::uint8_t value = input(r.bc);
      r.wz = r.bc + 1;
      setF((f() & kCarry) | kSignZero53Parity[value]);
      return;
    }
    case 0x71: {  // OUT (C),0
      output(r.bc, 0);
      r.wz = r.bc + 1;
      return;
    }
    case 0x78: {  // IN A,(C)
      const std::uint8_t value = input(r.bc);
      r.wz = r.bc + 1;
      setF((f() & kCarry) | kSignZero53Parity[value]);
      setReg8<7, kHl>(value);
      return;
    }
    case 0x79: {  // OUT (C),A
      output(r.bc, reg8<7, kHl>());
      r.wz = r.bc + 1;
      return;
    }
    case 0x42: {  // SBC HL,BC
      subtractWithCarry16(pair<0, kHl>());
      return;
    }
    case 0x4A: {  // ADC HL,BC
      addWithCarry16(pair<0, kHl>());
      return;
    }
    case 0x43: {  // LD (nn),BC
      const std::uint16_t address = readImmediateWord();
      writeMemory(address, pair<0, kHl>() & 0xFF);
      r.wz = address + 1;
      writeMemory(r.wz, pair<0, kHl>() >> 8);
      return;
    }
    case 0x4B: {  // LD BC,(nn)
      const std::uint16_t address = readImmediateWord();
      const std::uint8_t low = readMemory(address);
      r.wz = address + 1;
      pair<0, kHl>() = (readMemory(r.wz) << 8) | low;
      return;
    }
    case 0x52: {  // SBC HL,DE
      subtractWithCarry16(pair<1, kHl>());
      return;
    }
    case 0x5A: {  // ADC HL,DE
      addWithCarry16(pair<1, kHl>());
      return;
    }
    case 0x53: {  // LD (nn),DE
      const std::uint16_t address = readImmediateWord();
      writeMemory(address, pair<1, kHl>() & 0xFF);
      r.wz = address + 1;
      writeMemory(r.wz, pair<1, kHl>() >> 8);
      return;
    }
    case 0x5B: {  // LD DE,(nn)
      const std::uint16_t address = readImmediateWord();
      const std::uint8_t low = readMemory(address);
      r.wz = address + 1;
      pair<1, kHl>() = (readMemory(r.wz) << 8) | low;
      return;
    }
    case 0x62: {  // SBC HL,HL
      subtractWithCarry16(pair<2, kHl>());
      return;
    }
    case 0x6A: {  // ADC HL,HL
      addWithCarry16(pair<2, kHl>());
      return;
    }
    case 0x63: {  // LD (nn),HL
      const std::uint16_t address = readImmediateWord();
      writeMemory(address, pair<2, kHl>() & 0xFF);
      r.wz = address + 1;
      writeMemory(r.wz, pair<2, kHl>() >> 8);
      return;
    }
    case 0x6B: {  // LD HL,(nn)
      const std::uint16_t address = readImmediateWord();
      const std::uint8_t low = readMemory(address);
      r.wz = address + 1;
      pair<2, kHl>() = (readMemory(r.wz) << 8) | low;
      return;
    }
    case 0x72: {  // SBC HL,SP
      subtractWithCarry16(pair<3, kHl>());
      return;
    }
    case 0x7A: {  // ADC HL,SP
      addWithCarry16(pair<3, kHl>());
      return;
    }
    case 0x73: {  // LD (nn),SP
      const std::uint16_t address = readImmediateWord();
      writeMemory(address, pair<3, kHl>() & 0xFF);
      r.wz = address + 1;
      writeMemory(r.wz, pair<3, kHl>() >> 8);
      return;
    }
    case 0x7B: {  // LD SP,(nn)
      const std::uint16_t address = readImmediateWord();
      const std::uint8_t low = readMemory(address);
      r.wz = address + 1;
      pair<3, kHl>() = (readMemory(r.wz) << 8) | low;
      return;
    }
    case 0x44:
    case 0x4C:
    case 0x54:
    case 0x5C:
    case 0x64:
    case 0x6C:
    case 0x74:
    case 0x7C: {  // NEG
      const std::uint8_t value = a();
      setA(0);
      subtract8(value, 0);
      return;
    }
    case 0x45:
    case 0x4D:  // RETI
    case 0x55:
    case 0x5D:
    case 0x65:
    case 0x6D:
    case 0x75:
    case 0x7D:  // RETN (RETI too copies IFF2 to IFF1)
      r.iff1 = r.iff2;
      r.pc = r.wz = pop();
      return;
    case 0x46:
    case 0x4E:
    case 0x66:
    case 0x6E:
      r.interrupt_mode = 0;
      return;
    case 0x56:
    case 0x76:
      r.interrupt_mode = 1;
      return;
    case 0x5E:
    case 0x7E:
      r.interrupt_mode = 2;
      return;
    case 0x47:  // LD I,A
      cycles_ += 1;
      r.i = a();
      return;
    case 0x4F:  // LD R,A
      cycles_ += 1;
      r.r = a();
      return;
    case 0x57:  // LD A,I
      cycles_ += 1;
      setA(r.i);
      setF((f() & kCarry) | kSignZero53[r.i] | (r.iff2 ? kParity : 0));
      load_interrupt_register_end_ = cycles_;
      return;
    case 0x5F:  // LD A,R
      cycles_ += 1;
      setA(r.r);
      setF((f() & kCarry) | kSignZero53[r.r] | (r.iff2 ? kParity : 0));
      load_interrupt_register_end_ = cycles_;
      return;
    case 0x67: {  // RRD
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 4;
      writeMemory(r.hl, (a() << 4) | (value >> 4));
      const std::uint8_t result = (a() & 0xF0) | (value & 0x0F);
      r.af = (result << 8) | (f() & kCarry) | kSignZero53Parity[result];
      r.wz = r.hl + 1;
      return;
    }
    case 0x6F: {  // RLD
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 4;
      writeMemory(r.hl, (value << 4) | (a() & 0x0F));
      const std::uint8_t result = (a() & 0xF0) | (value >> 4);
      r.af = (result << 8) | (f() & kCarry) | kSignZero53Parity[result];
      r.wz = r.hl + 1;
      return;
    }
    case 0xA0:
      blockLoad(1, false);
      return;
    case 0xA1:
      blockCompare(1, false);
      return;
    case 0xA2:
      blockInput(1, false);
      return;
    case 0xA3:
      blockOutput(1, false);
      return;
    case 0xA8:
      blockLoad(-1, false);
      return;
    case 0xA9:
      blockCompare(-1, false);
      return;
    case 0xAA:
      blockInput(-1, false);
      return;
    case 0xAB:
      blockOutput(-1, false);
      return;
    case 0xB0:
      blockLoad(1, true);
      return;
    case 0xB1:
      blockCompare(1, true);
      return;
    case 0xB2:
      blockInput(1, true);
      return;
    case 0xB3:
      blockOutput(1, true);
      return;
    case 0xB8:
      blockLoad(-1, true);
      return;
    case 0xB9:
      blockCompare(-1, true);
      return;
    case 0xBA:
      blockInput(-1, true);
      return;
    case 0xBB:
      blockOutput(-1, true);
      return;
    default:  // the undefined codes: no-ops of two M1 cycles
      return;
  }
}

// A repeated block instruction that goes on steps PC back onto itself, so
// that each round is an instruction of its own (interrupts can come between).
template <class Bus>
void Z80<Bus>::blockLoad(int direction, bool repeat) {
  using namespace z80_flags;
  Z80Registers& r = registers_;
  const std::uint8_t value = readMemory(r.hl);
  writeMemory(r.de, value);
  cycles_ += 2;
  r.hl += direction;
  r.de += direction;
  --r.bc;
  const std::uint8_t sum = value + a();
  setF((f() & (kSign | kZero | kCarry)) | (r.bc != 0 ? kParity : 0) | (sum & kBit3) |
       ((sum << 4) & kBit5));
  if (repeat && r.bc != 0) {
    cycles_ += 5;
    r.pc -= 2;
    r.wz = r.pc + 1;
  }
}

template <class Bus>
void Z80<Bus>::blockCompare(int direction, bool repeat) {
  using namespace z80_flags;
  Z80Registers& r = registers_;
  const std::uint8_t value = readMemory(r.hl);
  cycles_ += 5;
  r.hl += direction;
  r.wz += direction;
  --r.bc;
  const std::uint8_t result = a() - value;
  const std::uint8_t half = (a() ^ value ^ result) & kHalf;
  const std::uint8_t adjusted = result - (half >> 4);
  setF((f() & kCarry) | kSubtract | (kSignZero53[result] & (kSign | kZero)) | half |
       (r.bc != 0 ? kParity : 0) | (adjusted & kBit3) | ((adjusted << 4) & kBit5));
  if (repeat && r.bc != 0 && result != 0) {
    cycles_ += 5;
    r.pc -= 2;
    r.wz = r.pc + 1;
  }
}

template <class Bus>
void Z80<Bus>::blockInput(int direction, bool repeat) {
  using namespace z80_flags;
  Z80Registers& r = registers_;
  cycles_ += 1;
  const std::uint8_t value = input(r.bc);
  writeMemory(r.hl, value);
  r.wz = r.bc + direction;
  r.bc -= 0x0100;
  r.hl += direction;
  const std::uint8_t counter = r.bc >> 8;
  const unsigned sum = value + ((r.bc + direction) & 0xFF);
  setF(kSignZero53[counter] | ((value >> 6) & kSubtract) | (sum > 0xFF ? kHalf | kCarry : 0) |
       (kSignZero53Parity[(sum & 7) ^ counter] & kParity));
  if (repeat && counter != 0) {
    cycles_ += 5;
    r.pc -= 2;
  }
}

template <class Bus>
void Z80<Bus>::blockOutput(int direction, bool repeat) {
  using namespace z80_flags;
  Z80Registers& r = registers_;
  cycles_ += 1;
  const std::uint8_t value = readMemory(r.hl);
  r.bc -= 0x0100;
  output(r.bc, value);
  r.wz = r.bc + direction;
  r.hl += direction;
  const std::uint8_t counter = r.bc >> 8;
  const unsigned sum = value + (r.hl & 0xFF);
  setF(kSignZero53[counter] | ((value >> 6) & kSubtract) | (sum > 0xFF ? kHalf | kCarry : 0) |
       (kSignZero53Parity[(sum & 7) ^ counter] & kParity));
  if (repeat && counter != 0) {
    cycles_ += 5;
    r.pc -= 2;
  }
}

}  // namespace duvo::msx
