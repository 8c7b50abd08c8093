// The unprefixed instructions, and under a DD or FD prefix the same table
// with IX or IY for HL. Included by z80.h.
#pragma once

#include <utility>

#include "msx/z80/z80.h"

namespace duvo::msx {

template <class Bus>
template <typename Z80<Bus>::IndexKind Kind>
void Z80<Bus>::executeAfterPrefix() {
  const std::uint8_t opcode = fetchOpcode();
  if (opcode == 0xDD || opcode == 0xFD) [[unlikely]] {
    // The prefix before is dropped; this one waits for the next step.
    registers_.index_prefix = opcode;
    return;
  }
  executeMain<Kind>(opcode);
}

template <class Bus>
template <typename Z80<Bus>::IndexKind Kind>
void Z80<Bus>::executeMain(std::uint8_t opcode) {
  using namespace z80_flags;
  Z80Registers& r = registers_;
  switch (opcode) {
    case 0x40: {  // LD B,B
      setReg8<0, Kind>(reg8<0, Kind>());
      return;
    }
    case 0x41: {  // LD B,C
      setReg8<0, Kind>(reg8<1, Kind>());
      return;
    }
    case 0x42: {  // LD B,D
      setReg8<0, Kind>(reg8<2, Kind>());
      return;
    }
    case 0x43: {  // LD B,E
      setReg8<0, Kind>(reg8<3, Kind>());
      return;
    }
    case 0x44: {  // LD B,H
      setReg8<0, Kind>(reg8<4, Kind>());
      return;
    }
    case 0x45: {  // LD B,L
      setReg8<0, Kind>(reg8<5, Kind>());
      return;
    }
    case 0x46: {  // LD B,(HL)
      const std::uint16_t address = memoryOperand<Kind>();
      setReg8<0, kHl>(readMemory(address));
      return;
    }
    case 0x47: {  // LD B,A
      setReg8<0, Kind>(reg8<7, Kind>());
      return;
    }
    case 0x48: {  // LD C,B
      setReg8<1, Kind>(reg8<0, Kind>());
      return;
    }
    case 0x49: {  // LD C,C
      setReg8<1, Kind>(reg8<1, Kind>());
      return;
    }
    case 0x4A: {  // LD C,D
      setReg8<1, Kind>(reg8<2, Kind>());
      return;
    }
    case 0x4B: {  // LD C,E
      setReg8<1, Kind>(reg8<3, Kind>());
      return;
    }
    case 0x4C: {  // LD C,H
      setReg8<1, Kind>(reg8<4, Kind>());
      return;
    }
    case 0x4D: {  // LD C,L
      setReg8<1, Kind>(reg8<5, Kind>());
      return;
    }
    case 0x4E: {  // LD C,(HL)
      const std::uint16_t address = memoryOperand<Kind>();
      setReg8<1, kHl>(readMemory(address));
      return;
    }
    case 0x4F: {  // LD C,A
      setReg8<1, Kind>(reg8<7, Kind>());
      return;
    }
    case 0x50: {  // LD D,B
      setReg8<2, Kind>(reg8<0, Kind>());
      return;
    }
    case 0x51: {  // LD D,C
      setReg8<2, Kind>(reg8<1, Kind>());
      return;
    }
    case 0x52: {  // LD D,D
      setReg8<2, Kind>(reg8<2, Kind>());
      return;
    }
    case 0x53: {  // LD D,E
      setReg8<2, Kind>(reg8<3, Kind>());
      return;
    }
    case 0x54: {  // LD D,H
      setReg8<2, Kind>(reg8<4, Kind>());
      return;
    }
    case 0x55: {  // LD D,L
      setReg8<2, Kind>(reg8<5, Kind>());
      return;
    }
    case 0x56: {  // LD D,(HL)
      const std::uint16_t address = memoryOperand<Kind>();
      setReg8<2, kHl>(readMemory(address));
      return;
    }
    case 0x57: {  // LD D,A
      setReg8<2, Kind>(reg8<7, Kind>());
      return;
    }
    case 0x58: {  // LD E,B
      setReg8<3, Kind>(reg8<0, Kind>());
      return;
    }
    case 0x59: {  // LD E,C
      setReg8<3, Kind>(reg8<1, Kind>());
      return;
    }
    case 0x5A: {  // LD E,D
      setReg8<3, Kind>(reg8<2, Kind>());
      return;
    }
    case 0x5B: {  // LD E,E
      setReg8<3, Kind>(reg8<3, Kind>());
      return;
    }
    case 0x5C: {  // LD E,H
      setReg8<3, Kind>(reg8<4, Kind>());
      return;
    }
    case 0x5D: {  // LD E,L
      setReg8<3, Kind>(reg8<5, Kind>());
      return;
    }
    case 0x5E: {  // LD E,(HL)
      const std::uint16_t address = memoryOperand<Kind>();
      setReg8<3, kHl>(readMemory(address));
      return;
    }
    case 0x5F: {  // LD E,A
      setReg8<3, Kind>(reg8<7, Kind>());
      return;
    }
    case 0x60: {  // LD H,B
      setReg8<4, Kind>(reg8<0, Kind>());
      return;
    }
    case 0x61: {  // LD H,C
      setReg8<4, Kind>(reg8<1, Kind>());
      return;
    }
    case 0x62: {  // LD H,D
      setReg8<4, Kind>(reg8<2, Kind>());
      return;
    }
    case 0x63: {  // LD H,E
      setReg8<4, Kind>(reg8<3, Kind>());
      return;
    }
    case 0x64: {  // LD H,H
      setReg8<4, Kind>(reg8<4, Kind>());
      return;
    }
    case 0x65: {  // LD H,L
      setReg8<4, Kind>(reg8<5, Kind>());
      return;
    }
    case 0x66: {  // LD H,(HL)
      const std::uint16_t address = memoryOperand<Kind>();
      setReg8<4, kHl>(readMemory(address));
      return;
    }
    case 0x67: {  // LD H,A
      setReg8<4, Kind>(reg8<7, Kind>());
      return;
    }
    case 0x68: {  // LD L,B
      setReg8<5, Kind>(reg8<0, Kind>());
      return;
    }
    case 0x69: {  // LD L,C
      setReg8<5, Kind>(reg8<1, Kind>());
      return;
    }
    case 0x6A: {  // LD L,D
      setReg8<5, Kind>(reg8<2, Kind>());
      return;
    }
    case 0x6B: {  // LD L,E
      setReg8<5, Kind>(reg8<3, Kind>());
      return;
    }
    case 0x6C: {  // LD L,H
      setReg8<5, Kind>(reg8<4, Kind>());
      return;
    }
    case 0x6D: {  // LD L,L
      setReg8<5, Kind>(reg8<5, Kind>());
      return;
    }
    case 0x6E: {  // LD L,(HL)
      const std::uint16_t address = memoryOperand<Kind>();
      setReg8<5, kHl>(readMemory(address));
      return;
    }
    case 0x6F: {  // LD L,A
      setReg8<5, Kind>(reg8<7, Kind>());
      return;
    }
    case 0x70: {  // LD (HL),B
      const std::uint16_t address = memoryOperand<Kind>();
      writeMemory(address, reg8<0, kHl>());
      return;
    }
    case 0x71: {  // LD (HL),C
      const std::uint16_t address = memoryOperand<Kind>();
      writeMemory(address, reg8<1, kHl>());
      return;
    }
    case 0x72: {  // LD (HL),D
      const std::uint16_t address = memoryOperand<Kind>();
      writeMemory(address, reg8<2, kHl>());
      return;
    }
    case 0x73: {  // LD (HL),E
      const std::uint16_t address = memoryOperand<Kind>();
      writeMemory(address, reg8<3, kHl>());
      return;
    }
    case 0x74: {  // LD (HL),H
      const std::uint16_t address = memoryOperand<Kind>();
      writeMemory(address, reg8<4, kHl>());
      return;
    }
    case 0x75: {  // LD (HL),L
      const std::uint16_t address = memoryOperand<Kind>();
      writeMemory(address, reg8<5, kHl>());
      return;
    }
    case 0x76: {  // HALT
      r.halted = true;
      return;
    }
    case 0x77: {  // LD (HL),A
      const std::uint16_t address = memoryOperand<Kind>();
      writeMemory(address, reg8<7, kHl>());
      return;
    }
    case 0x78: {  // LD A,B
      setReg8<7, Kind>(reg8<0, Kind>());
      return;
    }
    case 0x79: {  // LD A,C
      setReg8<7, Kind>(reg8<1, Kind>());
      return;
    }
    case 0x7A: {  // LD A,D
      setReg8<7, Kind>(reg8<2, Kind>());
      return;
    }
    case 0x7B: {  // LD A,E
      setReg8<7, Kind>(reg8<3, Kind>());
      return;
    }
    case 0x7C: {  // LD A,H
      setReg8<7, Kind>(reg8<4, Kind>());
      return;
    }
    case 0x7D: {  // LD A,L
      setReg8<7, Kind>(reg8<5, Kind>());
      return;
    }
    case 0x7E: {  // LD A,(HL)
      const std::uint16_t address = memoryOperand<Kind>();
      setReg8<7, kHl>(readMemory(address));
      return;
    }
    case 0x7F: {  // LD A,A
      setReg8<7, Kind>(reg8<7, Kind>());
      return;
    }
    case 0x80: {  // ADD A,B
      alu8(0, reg8<0, Kind>());
      return;
    }
    case 0x81: {  // ADD A,C
      alu8(0, reg8<1, Kind>());
      return;
    }
    case 0x82: {  // ADD A,D
      alu8(0, reg8<2, Kind>());
      return;
    }
    case 0x83: {  // ADD A,E
      alu8(0, reg8<3, Kind>());
      return;
    }
    case 0x84: {  // ADD A,H
      alu8(0, reg8<4, Kind>());
      return;
    }
    case 0x85: {  // ADD A,L
      alu8(0, reg8<5, Kind>());
      return;
    }
    case 0x86: {  // ADD A,(HL)
      alu8(0, readMemory(memoryOperand<Kind>()));
      return;
    }
    case 0x87: {  // ADD A,A
      alu8(0, reg8<7, Kind>());
      return;
    }
    case 0x88: {  // ADC A,B
      alu8(1, reg8<0, Kind>());
      return;
    }
    case 0x89: {  // ADC A,C
      alu8(1, reg8<1, Kind>());
      return;
    }
    case 0x8A: {  // ADC A,D
      alu8(1, reg8<2, Kind>());
      return;
    }
    case 0x8B: {  // ADC A,E
      alu8(1, reg8<3, Kind>());
      return;
    }
    case 0x8C: {  // ADC A,H
      alu8(1, reg8<4, Kind>());
      return;
    }
    case 0x8D: {  // ADC A,L
      alu8(1, reg8<5, Kind>());
      return;
    }
    case 0x8E: {  // ADC A,(HL)
      alu8(1, readMemory(memoryOperand<Kind>()));
      return;
    }
    case 0x8F: {  // ADC A,A
      alu8(1, reg8<7, Kind>());
      return;
    }
    case 0x90: {  // SUB B
      alu8(2, reg8<0, Kind>());
      return;
    }
    case 0x91: {  // SUB C
      alu8(2, reg8<1, Kind>());
      return;
    }
    case 0x92: {  // SUB D
      alu8(2, reg8<2, Kind>());
      return;
    }
    case 0x93: {  // SUB E
      alu8(2, reg8<3, Kind>());
      return;
    }
    case 0x94: {  // SUB H
      alu8(2, reg8<4, Kind>());
      return;
    }
    case 0x95: {  // SUB L
      alu8(2, reg8<5, Kind>());
      return;
    }
    case 0x96: {  // SUB (HL)
      alu8(2, readMemory(memoryOperand<Kind>()));
      return;
    }
    case 0x97: {  // SUB A
      alu8(2, reg8<7, Kind>());
      return;
    }
    case 0x98: {  // SBC A,B
      alu8(3, reg8<0, Kind>());
      return;
    }
    case 0x99: {  // SBC A,C
      alu8(3, reg8<1, Kind>());
      return;
    }
    case 0x9A: {  // SBC A,D
      alu8(3, reg8<2, Kind>());
      return;
    }
    case 0x9B: {  // SBC A,E
      alu8(3, reg8<3, Kind>());
      return;
    }
    case 0x9C: {  // SBC A,H
      alu8(3, reg8<4, Kind>());
      return;
    }
    case 0x9D: {  // SBC A,L
      alu8(3, reg8<5, Kind>());
      return;
    }
    case 0x9E: {  // SBC A,(HL)
      alu8(3, readMemory(memoryOperand<Kind>()));
      return;
    }
    case 0x9F: {  // SBC A,A
      alu8(3, reg8<7, Kind>());
      return;
    }
    case 0xA0: {  // AND B
      alu8(4, reg8<0, Kind>());
      return;
    }
    case 0xA1: {  // AND C
      alu8(4, reg8<1, Kind>());
      return;
    }
    case 0xA2: {  // AND D
      alu8(4, reg8<2, Kind>());
      return;
    }
    case 0xA3: {  // AND E
      alu8(4, reg8<3, Kind>());
      return;
    }
    case 0xA4: {  // AND H
      alu8(4, reg8<4, Kind>());
      return;
    }
    case 0xA5: {  // AND L
      alu8(4, reg8<5, Kind>());
      return;
    }
    case 0xA6: {  // AND (HL)
      alu8(4, readMemory(memoryOperand<Kind>()));
      return;
    }
    case 0xA7: {  // AND A
      alu8(4, reg8<7, Kind>());
      return;
    }
    case 0xA8: {  // XOR B
      alu8(5, reg8<0, Kind>());
      return;
    }
    case 0xA9: {  // XOR C
      alu8(5, reg8<1, Kind>());
      return;
    }
    case 0xAA: {  // XOR D
      alu8(5, reg8<2, Kind>());
      return;
    }
    case 0xAB: {  // XOR E
      alu8(5, reg8<3, Kind>());
      return;
    }
    case 0xAC: {  // XOR H
      alu8(5, reg8<4, Kind>());
      return;
    }
    case 0xAD: {  // XOR L
      alu8(5, reg8<5, Kind>());
      return;
    }
    case 0xAE: {  // XOR (HL)
      alu8(5, readMemory(memoryOperand<Kind>()));
      return;
    }
    case 0xAF: {  // XOR A
      alu8(5, reg8<7, Kind>());
      return;
    }
    case 0xB0: {  // OR B
      alu8(6, reg8<0, Kind>());
      return;
    }
    case 0xB1: {  // OR C
      alu8(6, reg8<1, Kind>());
      return;
    }
    case 0xB2: {  // OR D
      alu8(6, reg8<2, Kind>());
      return;
    }
    case 0xB3: {  // OR E
      alu8(6, reg8<3, Kind>());
      return;
    }
    case 0xB4: {  // OR H
      alu8(6, reg8<4, Kind>());
      return;
    }
    case 0xB5: {  // OR L
      alu8(6, reg8<5, Kind>());
      return;
    }
    case 0xB6: {  // OR (HL)
      alu8(6, readMemory(memoryOperand<Kind>()));
      return;
    }
    case 0xB7: {  // OR A
      alu8(6, reg8<7, Kind>());
      return;
    }
    case 0xB8: {  // CP B
      alu8(7, reg8<0, Kind>());
      return;
    }
    case 0xB9: {  // CP C
      alu8(7, reg8<1, Kind>());
      return;
    }
    case 0xBA: {  // CP D
      alu8(7, reg8<2, Kind>());
      return;
    }
    case 0xBB: {  // CP E
      alu8(7, reg8<3, Kind>());
      return;
    }
    case 0xBC: {  // CP H
      alu8(7, reg8<4, Kind>());
      return;
    }
    case 0xBD: {  // CP L
      alu8(7, reg8<5, Kind>());
      return;
    }
    case 0xBE: {  // CP (HL)
      alu8(7, readMemory(memoryOperand<Kind>()));
      return;
    }
    case 0xBF: {  // CP A
      alu8(7, reg8<7, Kind>());
      return;
    }
    case 0x04: {  // INC B
      setReg8<0, Kind>(increment8(reg8<0, Kind>()));
      return;
    }
    case 0x05: {  // DEC B
      setReg8<0, Kind>(decrement8(reg8<0, Kind>()));
      return;
    }
    case 0x06: {  // LD B,n
      setReg8<0, Kind>(readImmediate());
      return;
    }
    case 0x0C: {  // INC C
      setReg8<1, Kind>(increment8(reg8<1, Kind>()));
      return;
    }
    case 0x0D: {  // DEC C
      setReg8<1, Kind>(decrement8(reg8<1, Kind>()));
      return;
    }
    case 0x0E: {  // LD C,n
      setReg8<1, Kind>(readImmediate());
      return;
    }
    case 0x14: {  // INC D
      setReg8<2, Kind>(increment8(reg8<2, Kind>()));
      return;
    }
    case 0x15: {  // DEC D
      setReg8<2, Kind>(decrement8(reg8<2, Kind>()));
      return;
    }
    case 0x16: {  // LD D,n
      setReg8<2, Kind>(readImmediate());
      return;
    }
    case 0x1C: {  // INC E
      setReg8<3, Kind>(increment8(reg8<3, Kind>()));
      return;
    }
    case 0x1D: {  // DEC E
      setReg8<3, Kind>(decrement8(reg8<3, Kind>()));
      return;
    }
    case 0x1E: {  // LD E,n
      setReg8<3, Kind>(readImmediate());
      return;
    }
    case 0x24: {  // INC H
      setReg8<4, Kind>(increment8(reg8<4, Kind>()));
      return;
    }
    case 0x25: {  // DEC H
      setReg8<4, Kind>(decrement8(reg8<4, Kind>()));
      return;
    }
    case 0x26: {  // LD H,n
      setReg8<4, Kind>(readImmediate());
      return;
    }
    case 0x2C: {  // INC L
      setReg8<5, Kind>(increment8(reg8<5, Kind>()));
      return;
    }
    case 0x2D: {  // DEC L
      setReg8<5, Kind>(decrement8(reg8<5, Kind>()));
      return;
    }
    case 0x2E: {  // LD L,n
      setReg8<5, Kind>(readImmediate());
      return;
    }
    case 0x3C: {  // INC A
      setReg8<7, Kind>(increment8(reg8<7, Kind>()));
      return;
    }
    case 0x3D: {  // DEC A
      setReg8<7, Kind>(decrement8(reg8<7, Kind>()));
      return;
    }
    case 0x3E: {  // LD A,n
      setReg8<7, Kind>(readImmediate());
      return;
    }
    case 0x01: {  // LD BC,nn
      pair<0, Kind>() = readImmediateWord();
      return;
    }
    case 0x03: {  // INC BC
      cycles_ += 2;
      ++pair<0, Kind>();
      return;
    }
    case 0x0B: {  // DEC BC
      cycles_ += 2;
      --pair<0, Kind>();
      return;
    }
    case 0x09: {  // ADD HL,BC
      indexPair<Kind>() = add16(indexPair<Kind>(), pair<0, Kind>());
      return;
    }
    case 0x11: {  // LD DE,nn
      pair<1, Kind>() = readImmediateWord();
      return;
    }
    case 0x13: {  // INC DE
      cycles_ += 2;
      ++pair<1, Kind>();
      return;
    }
    case 0x1B: {  // DEC DE
      cycles_ += 2;
      --pair<1, Kind>();
      return;
    }
    case 0x19: {  // ADD HL,DE
      indexPair<Kind>() = add16(indexPair<Kind>(), pair<1, Kind>());
      return;
    }
    case 0x21: {  // LD HL,nn
      pair<2, Kind>() = readImmediateWord();
      return;
    }
    case 0x23: {  // INC HL
      cycles_ += 2;
      ++pair<2, Kind>();
      return;
    }
    case 0x2B: {  // DEC HL
      cycles_ += 2;
      --pair<2, Kind>();
      return;
    }
    case 0x29: {  // ADD HL,HL
      indexPair<Kind>() = add16(indexPair<Kind>(), pair<2, Kind>());
      return;
    }
    case 0x31: {  // LD SP,nn
      pair<3, Kind>() = readImmediateWord();
      return;
    }
    case 0x33: {  // INC SP
      cycles_ += 2;
      ++pair<3, Kind>();
      return;
    }
    case 0x3B: {  // DEC SP
      cycles_ += 2;
      --pair<3, Kind>();
      return;
    }
    case 0x39: {  // ADD HL,SP
      indexPair<Kind>() = add16(indexPair<Kind>(), pair<3, Kind>());
      return;
    }
    case 0xC1: {  // POP BC
      pair<0, Kind>() = pop();
      return;
    }
    case 0xC5: {  // PUSH BC
      cycles_ += 1;
      push(pair<0, Kind>());
      return;
    }
    case 0xD1: {  // POP DE
      pair<1, Kind>() = pop();
      return;
    }
    case 0xD5: {  // PUSH DE
      cycles_ += 1;
      push(pair<1, Kind>());
      return;
    }
    case 0xE1: {  // POP HL
      pair<2, Kind>() = pop();
      return;
    }
    case 0xE5: {  // PUSH HL
      cycles_ += 1;
      push(pair<2, Kind>());
      return;
    }
    case 0xF1: {  // POP AF
      r.af = pop();
      return;
    }
    case 0xF5: {  // PUSH AF
      cycles_ += 1;
      push(r.af);
      return;
    }
    case 0xC0: {  // RET NZ
      cycles_ += 1;
      if (condition(0)) r.pc = r.wz = pop();
      return;
    }
    case 0xC2: {  // JP NZ,nn
      r.wz = readImmediateWord();
      if (condition(0)) r.pc = r.wz;
      return;
    }
    case 0xC4: {  // CALL NZ,nn
      const std::uint8_t low = readImmediate();
      const std::uint8_t high = readMemory(r.pc++);
      r.wz = (high << 8) | low;
      if (condition(0)) {
        cycles_ += 1;
        push(r.pc);
        r.pc = r.wz;
      }
      return;
    }
    case 0xC6: {  // ADD A,n
      alu8(0, readImmediate());
      return;
    }
    case 0xC7: {  // RST 00h
      cycles_ += 1;
      push(r.pc);
      r.pc = r.wz = 0x00;
      return;
    }
    case 0xC8: {  // RET Z
      cycles_ += 1;
      if (condition(1)) r.pc = r.wz = pop();
      return;
    }
    case 0xCA: {  // JP Z,nn
      r.wz = readImmediateWord();
      if (condition(1)) r.pc = r.wz;
      return;
    }
    case 0xCC: {  // CALL Z,nn
      const std::uint8_t low = readImmediate();
      const std::uint8_t high = readMemory(r.pc++);
      r.wz = (high << 8) | low;
      if (condition(1)) {
        cycles_ += 1;
        push(r.pc);
        r.pc = r.wz;
      }
      return;
    }
    case 0xCE: {  // ADC A,n
      alu8(1, readImmediate());
      return;
    }
    case 0xCF: {  // RST 08h
      cycles_ += 1;
      push(r.pc);
      r.pc = r.wz = 0x08;
      return;
    }
    case 0xD0: {  // RET NC
      cycles_ += 1;
      if (condition(2)) r.pc = r.wz = pop();
      return;
    }
    case 0xD2: {  // JP NC,nn
      r.wz = readImmediateWord();
      if (condition(2)) r.pc = r.wz;
      return;
    }
    case 0xD4: {  // CALL NC,nn
      const std::uint8_t low = readImmediate();
      const std::uint8_t high = readMemory(r.pc++);
      r.wz = (high << 8) | low;
      if (condition(2)) {
        cycles_ += 1;
        push(r.pc);
        r.pc = r.wz;
      }
      return;
    }
    case 0xD6: {  // SUB n
      alu8(2, readImmediate());
      return;
    }
    case 0xD7: {  // RST 10h
      cycles_ += 1;
      push(r.pc);
      r.pc = r.wz = 0x10;
      return;
    }
    case 0xD8: {  // RET C
      cycles_ += 1;
      if (condition(3)) r.pc = r.wz = pop();
      return;
    }
    case 0xDA: {  // JP C,nn
      r.wz = readImmediateWord();
      if (condition(3)) r.pc = r.wz;
      return;
    }
    case 0xDC: {  // CALL C,nn
      const std::uint8_t low = readImmediate();
      const std::uint8_t high = readMemory(r.pc++);
      r.wz = (high << 8) | low;
      if (condition(3)) {
        cycles_ += 1;
        push(r.pc);
        r.pc = r.wz;
      }
      return;
    }
    case 0xDE: {  // SBC A,n
      alu8(3, readImmediate());
      return;
    }
    case 0xDF: {  // RST 18h
      cycles_ += 1;
      push(r.pc);
      r.pc = r.wz = 0x18;
      return;
    }
    case 0xE0: {  // RET PO
      cycles_ += 1;
      if (condition(4)) r.pc = r.wz = pop();
      return;
    }
    case 0xE2: {  // JP PO,nn
      r.wz = readImmediateWord();
      if (condition(4)) r.pc = r.wz;
      return;
    }
    case 0xE4: {  // CALL PO,nn
      const std::uint8_t low = readImmediate();
      const std::uint8_t high = readMemory(r.pc++);
      r.wz = (high << 8) | low;
      if (condition(4)) {
        cycles_ += 1;
        push(r.pc);
        r.pc = r.wz;
      }
      return;
    }
    case 0xE6: {  // AND n
      alu8(4, readImmediate());
      return;
    }
    case 0xE7: {  // RST 20h
      cycles_ += 1;
      push(r.pc);
      r.pc = r.wz = 0x20;
      return;
    }
    case 0xE8: {  // RET PE
      cycles_ += 1;
      if (condition(5)) r.pc = r.wz = pop();
      return;
    }
    case 0xEA: {  // JP PE,nn
      r.wz = readImmediateWord();
      if (condition(5)) r.pc = r.wz;
      return;
    }
    case 0xEC: {  // CALL PE,nn
      const std::uint8_t low = readImmediate();
      const std::uint8_t high = readMemory(r.pc++);
      r.wz = (high << 8) | low;
      if (condition(5)) {
        cycles_ += 1;
        push(r.pc);
        r.pc = r.wz;
      }
      return;
    }
    case 0xEE: {  // XOR n
      alu8(5, readImmediate());
      return;
    }
    case 0xEF: {  // RST 28h
      cycles_ += 1;
      push(r.pc);
      r.pc = r.wz = 0x28;
      return;
    }
    case 0xF0: {  // RET P
      cycles_ += 1;
      if (condition(6)) r.pc = r.wz = pop();
      return;
    }
    case 0xF2: {  // JP P,nn
      r.wz = readImmediateWord();
      if (condition(6)) r.pc = r.wz;
      return;
    }
    case 0xF4: {  // CALL P,nn
      const std::uint8_t low = readImmediate();
      const std::uint8_t high = readMemory(r.pc++);
      r.wz = (high << 8) | low;
      if (condition(6)) {
        cycles_ += 1;
        push(r.pc);
        r.pc = r.wz;
      }
      return;
    }
    case 0xF6: {  // OR n
      alu8(6, readImmediate());
      return;
    }
    case 0xF7: {  // RST 30h
      cycles_ += 1;
      push(r.pc);
      r.pc = r.wz = 0x30;
      return;
    }
    case 0xF8: {  // RET M
      cycles_ += 1;
      if (condition(7)) r.pc = r.wz = pop();
      return;
    }
    case 0xFA: {  // JP M,nn
      r.wz = readImmediateWord();
      if (condition(7)) r.pc = r.wz;
      return;
    }
    case 0xFC: {  // CALL M,nn
      const std::uint8_t low = readImmediate();
      const std::uint8_t high = readMemory(r.pc++);
      r.wz = (high << 8) | low;
      if (condition(7)) {
        cycles_ += 1;
        push(r.pc);
        r.pc = r.wz;
      }
      return;
    }
    case 0xFE: {  // CP n
      alu8(7, readImmediate());
      return;
    }
    case 0xFF: {  // RST 38h
      cycles_ += 1;
      push(r.pc);
      r.pc = r.wz = 0x38;
      return;
    }
    case 0x20: {  // JR NZ,e
      const auto offset = static_cast<std::int8_t>(readImmediate());
      if (condition(0)) {
        cycles_ += 5;
        r.pc = r.wz = r.pc + offset;
      }
      return;
    }
    case 0x28: {  // JR Z,e
      const auto offset = static_cast<std::int8_t>(readImmediate());
      if (condition(1)) {
        cycles_ += 5;
        r.pc = r.wz = r.pc + offset;
      }
      return;
    }
    case 0x30: {  // JR NC,e
      const auto offset = static_cast<std::int8_t>(readImmediate());
      if (condition(2)) {
        cycles_ += 5;
        r.pc = r.wz = r.pc + offset;
      }
      return;
    }
    case 0x38: {  // JR C,e
      const auto offset = static_cast<std::int8_t>(readImmediate());
      if (condition(3)) {
        cycles_ += 5;
        r.pc = r.wz = r.pc + offset;
      }
      return;
    }
    case 0x00:  // NOP
      return;
    case 0x02:  // LD (BC),A
      writeMemory(r.bc, a());
      r.wz = (a() << 8) | ((r.bc + 1) & 0xFF);
      return;
    case 0x12:  // LD (DE),A
      writeMemory(r.de, a());
      r.wz = (a() << 8) | ((r.de + 1) & 0xFF);
      return;
    case 0x0A:  // LD A,(BC)
      setA(readMemory(r.bc));
      r.wz = r.bc + 1;
      return;
    case 0x1A:  // LD A,(DE)
      setA(readMemory(r.de));
      r.wz = r.de + 1;
      return;
    case 0x22: {  // LD (nn),HL
      const std::uint16_t address = readImmediateWord();
      writeMemory(address, indexPair<Kind>() & 0xFF);
      r.wz = address + 1;
      writeMemory(r.wz, indexPair<Kind>() >> 8);
      return;
    }
    case 0x2A: {  // LD HL,(nn)
      const std::uint16_t address = readImmediateWord();
      const std::uint8_t low = readMemory(address);
      r.wz = address + 1;
      indexPair<Kind>() = (readMemory(r.wz) << 8) | low;
      return;
    }
    case 0x32: {  // LD (nn),A
      const std::uint16_t address = readImmediateWord();
      writeMemory(address, a());
      r.wz = (a() << 8) | ((address + 1) & 0xFF);
      return;
    }
    case 0x3A: {  // LD A,(nn)
      const std::uint16_t address = readImmediateWord();
      setA(readMemory(address));
      r.wz = address + 1;
      return;
    }
    case 0x34: {  // INC (HL)
      const std::uint16_t address = memoryOperand<Kind>();
      const std::uint8_t value = increment8(readMemory(address));
      cycles_ += 1;
      writeMemory(address, value);
      return;
    }
    case 0x35: {  // DEC (HL)
      const std::uint16_t address = memoryOperand<Kind>();
      const std::uint8_t value = decrement8(readMemory(address));
      cycles_ += 1;
      writeMemory(address, value);
      return;
    }
    case 0x36: {  // LD (HL),n
      if constexpr (Kind == kHl) {
        writeMemory(r.hl, readImmediate());
      } else {
        // The displacement, then the value with two T-states of address sum.
        const auto displacement = static_cast<std::int8_t>(readImmediate());
        const std::uint8_t value = readImmediate();
        cycles_ += 2;
        r.wz = indexPair<Kind>() + displacement;
        writeMemory(r.wz, value);
      }
      return;
    }
    case 0x07: {  // RLCA
      const std::uint8_t value = a();
      const std::uint8_t result = (value << 1) | (value >> 7);
      registers_.af =
          (result << 8) | (f() & (kSign | kZero | kParity)) | (result & (kBits53 | kCarry));
      return;
    }
    case 0x0F: {  // RRCA
      const std::uint8_t value = a();
      const std::uint8_t result = (value >> 1) | (value << 7);
      registers_.af =
          (result << 8) | (f() & (kSign | kZero | kParity)) | (result & kBits53) | (value & kCarry);
      return;
    }
    case 0x17: {  // RLA
      const std::uint8_t value = a();
      const std::uint8_t result = (value << 1) | (f() & kCarry);
      registers_.af =
          (result << 8) | (f() & (kSign | kZero | kParity)) | (result & kBits53) | (value >> 7);
      return;
    }
    case 0x1F: {  // RRA
      const std::uint8_t value = a();
      const std::uint8_t result = (value >> 1) | (f() << 7);
      registers_.af =
          (result << 8) | (f() & (kSign | kZero | kParity)) | (result & kBits53) | (value & kCarry);
      return;
    }
    case 0x08: {  // EX AF,AF'
      std::swap(r.af, r.af_alternate);
      return;
    }
    case 0x10: {  // DJNZ e
      cycles_ += 1;
      const auto offset = static_cast<std::int8_t>(readImmediate());
      r.bc -= 0x0100;
      if (r.bc >> 8) {
        cycles_ += 5;
        r.pc = r.wz = r.pc + offset;
      }
      return;
    }
    case 0x18: {  // JR e
      const auto offset = static_cast<std::int8_t>(readImmediate());
      cycles_ += 5;
      r.pc = r.wz = r.pc + offset;
      return;
    }
    case 0x27:  // DAA
      decimalAdjust();
      return;
    case 0x2F: {  // CPL
      const std::uint8_t result = ~a();
      registers_.af = (result << 8) | (f() & (kSign | kZero | kParity | kCarry)) | kHalf |
                      kSubtract | (result & kBits53);
      return;
    }
    case 0x37:  // SCF: bits 3 and 5 from F and A together, as on openMSX's Z80
      setF((f() & (kSign | kZero | kParity)) | ((f() | a()) & kBits53) | kCarry);
      return;
    case 0x3F:  // CCF
      setF(((f() & (kSign | kZero | kParity | kCarry)) | ((f() & kCarry) << 4) |
            ((f() | a()) & kBits53)) ^
           kCarry);
      return;
    case 0xC3:  // JP nn
      r.pc = r.wz = readImmediateWord();
      return;
    case 0xC9:  // RET
      r.pc = r.wz = pop();
      return;
    case 0xCD: {  // CALL nn
      const std::uint8_t low = readImmediate();
      const std::uint8_t high = readMemory(r.pc++);
      cycles_ += 1;
      push(r.pc);
      r.pc = r.wz = (high << 8) | low;
      return;
    }
    case 0xCB:
      if constexpr (Kind == kHl) {
        executeBit(fetchOpcode());
      } else {
        executeIndexedBit<Kind>();
      }
      return;
    case 0xD3: {  // OUT (n),A
      const std::uint8_t port = readImmediate();
      output((a() << 8) | port, a());
      r.wz = (a() << 8) | ((port + 1) & 0xFF);
      return;
    }
    case 0xDB: {  // IN A,(n)
      const std::uint16_t port = (a() << 8) | readImmediate();
      setA(input(port));
      r.wz = port + 1;
      return;
    }
    case 0xD9:  // EXX
      std::swap(r.bc, r.bc_alternate);
      std::swap(r.de, r.de_alternate);
      std::swap(r.hl, r.hl_alternate);
      return;
    case 0xDD:
      executeAfterPrefix<kIx>();
      return;
    case 0xFD:
      executeAfterPrefix<kIy>();
      return;
    case 0xE3: {  // EX (SP),HL
      const std::uint8_t low = readMemory(r.sp);
      const std::uint8_t high = readMemory(static_cast<std::uint16_t>(r.sp + 1));
      cycles_ += 1;
      std::uint16_t& target = indexPair<Kind>();
      writeMemory(static_cast<std::uint16_t>(r.sp + 1), target >> 8);
      writeMemory(r.sp, target & 0xFF);
      cycles_ += 2;
      target = r.wz = (high << 8) | low;
      return;
    }
    case 0xE9:  // JP (HL)
      r.pc = indexPair<Kind>();
      return;
    case 0xEB:  // EX DE,HL (HL even after a prefix)
      std::swap(r.de, r.hl);
      return;
    case 0xED:
      executeExtended(fetchOpcode());
      return;
    case 0xF3:  // DI
      r.iff1 = r.iff2 = false;
      return;
    case 0xFB:  // EI
      r.iff1 = r.iff2 = true;
      r.after_ei = true;
      return;
    case 0xF9:  // LD SP,HL
      cycles_ += 2;
      r.sp = indexPair<Kind>();
      return;
  }
}

}  // namespace duvo::msx
