// The CB instructions, and their DDCB/FDCB forms on (IX+d) or (IY+d).
// Included by z80.h.
#pragma once

#include "msx/z80/z80.h"

namespace duvo::msx {

template <class Bus>
void Z80<Bus>::executeBit(std::uint8_t opcode) {
  Z80Registers& r = registers_;
  switch (opcode) {
    case 0x00:  // RLC B
      setReg8<0, kHl>(shiftRotate(0, reg8<0, kHl>()));
      return;
    case 0x01:  // RLC C
      setReg8<1, kHl>(shiftRotate(0, reg8<1, kHl>()));
      return;
    case 0x02:  // RLC D
      setReg8<2, kHl>(shiftRotate(0, reg8<2, kHl>()));
      return;
    case 0x03:  // RLC E
      setReg8<3, kHl>(shiftRotate(0, reg8<3, kHl>()));
      return;
    case 0x04:  // RLC H
      setReg8<4, kHl>(shiftRotate(0, reg8<4, kHl>()));
      return;
    case 0x05:  // RLC L
      setReg8<5, kHl>(shiftRotate(0, reg8<5, kHl>()));
      return;
    case 0x06: {  // RLC (HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, shiftRotate(0, value));
      return;
    }
    case 0x07:  // RLC A
      setReg8<7, kHl>(shiftRotate(0, reg8<7, kHl>()));
      return;
    case 0x08:  // RRC B
      setReg8<0, kHl>(shiftRotate(1, reg8<0, kHl>()));
      return;
    case 0x09:  // RRC C
      setReg8<1, kHl>(shiftRotate(1, reg8<1, kHl>()));
      return;
    case 0x0A:  // RRC D
      setReg8<2, kHl>(shiftRotate(1, reg8<2, kHl>()));
      return;
    case 0x0B:  // RRC E
      setReg8<3, kHl>(shiftRotate(1, reg8<3, kHl>()));
      return;
    case 0x0C:  // RRC H
      setReg8<4, kHl>(shiftRotate(1, reg8<4, kHl>()));
      return;
    case 0x0D:  // RRC L
      setReg8<5, kHl>(shiftRotate(1, reg8<5, kHl>()));
      return;
    case 0x0E: {  // RRC (HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, shiftRotate(1, value));
      return;
    }
    case 0x0F:  // RRC A
      setReg8<7, kHl>(shiftRotate(1, reg8<7, kHl>()));
      return;
    case 0x10:  // RL B
      setReg8<0, kHl>(shiftRotate(2, reg8<0, kHl>()));
      return;
    case 0x11:  // RL C
      setReg8<1, kHl>(shiftRotate(2, reg8<1, kHl>()));
      return;
    case 0x12:  // RL D
      setReg8<2, kHl>(shiftRotate(2, reg8<2, kHl>()));
      return;
    case 0x13:  // RL E
      setReg8<3, kHl>(shiftRotate(2, reg8<3, kHl>()));
      return;
    case 0x14:  // RL H
      setReg8<4, kHl>(shiftRotate(2, reg8<4, kHl>()));
      return;
    case 0x15:  // RL L
      setReg8<5, kHl>(shiftRotate(2, reg8<5, kHl>()));
      return;
    case 0x16: {  // RL (HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, shiftRotate(2, value));
      return;
    }
    case 0x17:  // RL A
      setReg8<7, kHl>(shiftRotate(2, reg8<7, kHl>()));
      return;
    case 0x18:  // RR B
      setReg8<0, kHl>(shiftRotate(3, reg8<0, kHl>()));
      return;
    case 0x19:  // RR C
      setReg8<1, kHl>(shiftRotate(3, reg8<1, kHl>()));
      return;
    case 0x1A:  // RR D
      setReg8<2, kHl>(shiftRotate(3, reg8<2, kHl>()));
      return;
    case 0x1B:  // RR E
      setReg8<3, kHl>(shiftRotate(3, reg8<3, kHl>()));
      return;
    case 0x1C:  // RR H
      setReg8<4, kHl>(shiftRotate(3, reg8<4, kHl>()));
      return;
    case 0x1D:  // RR L
      setReg8<5, kHl>(shiftRotate(3, reg8<5, kHl>()));
      return;
    case 0x1E: {  // RR (HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, shiftRotate(3, value));
      return;
    }
    case 0x1F:  // RR A
      setReg8<7, kHl>(shiftRotate(3, reg8<7, kHl>()));
      return;
    case 0x20:  // SLA B
      setReg8<0, kHl>(shiftRotate(4, reg8<0, kHl>()));
      return;
    case 0x21:  // SLA C
      setReg8<1, kHl>(shiftRotate(4, reg8<1, kHl>()));
      return;
    case 0x22:  // SLA D
      setReg8<2, kHl>(shiftRotate(4, reg8<2, kHl>()));
      return;
    case 0x23:  // SLA E
      setReg8<3, kHl>(shiftRotate(4, reg8<3, kHl>()));
      return;
    case 0x24:  // SLA H
      setReg8<4, kHl>(shiftRotate(4, reg8<4, kHl>()));
      return;
    case 0x25:  // SLA L
      setReg8<5, kHl>(shiftRotate(4, reg8<5, kHl>()));
      return;
    case 0x26: {  // SLA (HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, shiftRotate(4, value));
      return;
    }
    case 0x27:  // SLA A
      setReg8<7, kHl>(shiftRotate(4, reg8<7, kHl>()));
      return;
    case 0x28:  // SRA B
      setReg8<0, kHl>(shiftRotate(5, reg8<0, kHl>()));
      return;
    case 0x29:  // SRA C
      setReg8<1, kHl>(shiftRotate(5, reg8<1, kHl>()));
      return;
    case 0x2A:  // SRA D
      setReg8<2, kHl>(shiftRotate(5, reg8<2, kHl>()));
      return;
    case 0x2B:  // SRA E
      setReg8<3, kHl>(shiftRotate(5, reg8<3, kHl>()));
      return;
    case 0x2C:  // SRA H
      setReg8<4, kHl>(shiftRotate(5, reg8<4, kHl>()));
      return;
    case 0x2D:  // SRA L
      setReg8<5, kHl>(shiftRotate(5, reg8<5, kHl>()));
      return;
    case 0x2E: {  // SRA (HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, shiftRotate(5, value));
      return;
    }
    case 0x2F:  // SRA A
      setReg8<7, kHl>(shiftRotate(5, reg8<7, kHl>()));
      return;
    case 0x30:  // SLL B
      setReg8<0, kHl>(shiftRotate(6, reg8<0, kHl>()));
      return;
    case 0x31:  // SLL C
      setReg8<1, kHl>(shiftRotate(6, reg8<1, kHl>()));
      return;
    case 0x32:  // SLL D
      setReg8<2, kHl>(shiftRotate(6, reg8<2, kHl>()));
      return;
    case 0x33:  // SLL E
      setReg8<3, kHl>(shiftRotate(6, reg8<3, kHl>()));
      return;
    case 0x34:  // SLL H
      setReg8<4, kHl>(shiftRotate(6, reg8<4, kHl>()));
      return;
    case 0x35:  // SLL L
      setReg8<5, kHl>(shiftRotate(6, reg8<5, kHl>()));
      return;
    case 0x36: {  // SLL (HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, shiftRotate(6, value));
      return;
    }
    case 0x37:  // SLL A
      setReg8<7, kHl>(shiftRotate(6, reg8<7, kHl>()));
      return;
    case 0x38:  // SRL B
      setReg8<0, kHl>(shiftRotate(7, reg8<0, kHl>()));
      return;
    case 0x39:  // SRL C
      setReg8<1, kHl>(shiftRotate(7, reg8<1, kHl>()));
      return;
    case 0x3A:  // SRL D
      setReg8<2, kHl>(shiftRotate(7, reg8<2, kHl>()));
      return;
    case 0x3B:  // SRL E
      setReg8<3, kHl>(shiftRotate(7, reg8<3, kHl>()));
      return;
    case 0x3C:  // SRL H
      setReg8<4, kHl>(shiftRotate(7, reg8<4, kHl>()));
      return;
    case 0x3D:  // SRL L
      setReg8<5, kHl>(shiftRotate(7, reg8<5, kHl>()));
      return;
    case 0x3E: {  // SRL (HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, shiftRotate(7, value));
      return;
    }
    case 0x3F:  // SRL A
      setReg8<7, kHl>(shiftRotate(7, reg8<7, kHl>()));
      return;
    case 0x40:  // BIT 0,B
      bitTest(0, reg8<0, kHl>(), reg8<0, kHl>());
      return;
    case 0x41:  // BIT 0,C
      bitTest(0, reg8<1, kHl>(), reg8<1, kHl>());
      return;
    case 0x42:  // BIT 0,D
      bitTest(0, reg8<2, kHl>(), reg8<2, kHl>());
      return;
    case 0x43:  // BIT 0,E
      bitTest(0, reg8<3, kHl>(), reg8<3, kHl>());
      return;
    case 0x44:  // BIT 0,H
      bitTest(0, reg8<4, kHl>(), reg8<4, kHl>());
      return;
    case 0x45:  // BIT 0,L
      bitTest(0, reg8<5, kHl>(), reg8<5, kHl>());
      return;
    case 0x46: {  // BIT 0,(HL)
      bitTest(0, readMemory(r.hl), r.wz >> 8);
      cycles_ += 1;
      return;
    }
    case 0x47:  // BIT 0,A
      bitTest(0, reg8<7, kHl>(), reg8<7, kHl>());
      return;
    case 0x48:  // BIT 1,B
      bitTest(1, reg8<0, kHl>(), reg8<0, kHl>());
      return;
    case 0x49:  // BIT 1,C
      bitTest(1, reg8<1, kHl>(), reg8<1, kHl>());
      return;
    case 0x4A:  // BIT 1,D
      bitTest(1, reg8<2, kHl>(), reg8<2, kHl>());
      return;
    case 0x4B:  // BIT 1,E
      bitTest(1, reg8<3, kHl>(), reg8<3, kHl>());
      return;
    case 0x4C:  // BIT 1,H
      bitTest(1, reg8<4, kHl>(), reg8<4, kHl>());
      return;
    case 0x4D:  // BIT 1,L
      bitTest(1, reg8<5, kHl>(), reg8<5, kHl>());
      return;
    case 0x4E: {  // BIT 1,(HL)
      bitTest(1, readMemory(r.hl), r.wz >> 8);
      cycles_ += 1;
      return;
    }
    case 0x4F:  // BIT 1,A
      bitTest(1, reg8<7, kHl>(), reg8<7, kHl>());
      return;
    case 0x50:  // BIT 2,B
      bitTest(2, reg8<0, kHl>(), reg8<0, kHl>());
      return;
    case 0x51:  // BIT 2,C
      bitTest(2, reg8<1, kHl>(), reg8<1, kHl>());
      return;
    case 0x52:  // BIT 2,D
      bitTest(2, reg8<2, kHl>(), reg8<2, kHl>());
      return;
    case 0x53:  // BIT 2,E
      bitTest(2, reg8<3, kHl>(), reg8<3, kHl>());
      return;
    case 0x54:  // BIT 2,H
      bitTest(2, reg8<4, kHl>(), reg8<4, kHl>());
      return;
    case 0x55:  // BIT 2,L
      bitTest(2, reg8<5, kHl>(), reg8<5, kHl>());
      return;
    case 0x56: {  // BIT 2,(HL)
      bitTest(2, readMemory(r.hl), r.wz >> 8);
      cycles_ += 1;
      return;
    }
    case 0x57:  // BIT 2,A
      bitTest(2, reg8<7, kHl>(), reg8<7, kHl>());
      return;
    case 0x58:  // BIT 3,B
      bitTest(3, reg8<0, kHl>(), reg8<0, kHl>());
      return;
    case 0x59:  // BIT 3,C
      bitTest(3, reg8<1, kHl>(), reg8<1, kHl>());
      return;
    case 0x5A:  // BIT 3,D
      bitTest(3, reg8<2, kHl>(), reg8<2, kHl>());
      return;
    case 0x5B:  // BIT 3,E
      bitTest(3, reg8<3, kHl>(), reg8<3, kHl>());
      return;
    case 0x5C:  // BIT 3,H
      bitTest(3, reg8<4, kHl>(), reg8<4, kHl>());
      return;
    case 0x5D:  // BIT 3,L
      bitTest(3, reg8<5, kHl>(), reg8<5, kHl>());
      return;
    case 0x5E: {  // BIT 3,(HL)
      bitTest(3, readMemory(r.hl), r.wz >> 8);
      cycles_ += 1;
      return;
    }
    case 0x5F:  // BIT 3,A
      bitTest(3, reg8<7, kHl>(), reg8<7, kHl>());
      return;
    case 0x60:  // BIT 4,B
      bitTest(4, reg8<0, kHl>(), reg8<0, kHl>());
      return;
    case 0x61:  // BIT 4,C
      bitTest(4, reg8<1, kHl>(), reg8<1, kHl>());
      return;
    case 0x62:  // BIT 4,D
      bitTest(4, reg8<2, kHl>(), reg8<2, kHl>());
      return;
    case 0x63:  // BIT 4,E
      bitTest(4, reg8<3, kHl>(), reg8<3, kHl>());
      return;
    case 0x64:  // BIT 4,H
      bitTest(4, reg8<4, kHl>(), reg8<4, kHl>());
      return;
    case 0x65:  // BIT 4,L
      bitTest(4, reg8<5, kHl>(), reg8<5, kHl>());
      return;
    case 0x66: {  // BIT 4,(HL)
      bitTest(4, readMemory(r.hl), r.wz >> 8);
      cycles_ += 1;
      return;
    }
    case 0x67:  // BIT 4,A
      bitTest(4, reg8<7, kHl>(), reg8<7, kHl>());
      return;
    case 0x68:  // BIT 5,B
      bitTest(5, reg8<0, kHl>(), reg8<0, kHl>());
      return;
    case 0x69:  // BIT 5,C
      bitTest(5, reg8<1, kHl>(), reg8<1, kHl>());
      return;
    case 0x6A:  // BIT 5,D
      bitTest(5, reg8<2, kHl>(), reg8<2, kHl>());
      return;
    case 0x6B:  // BIT 5,E
      bitTest(5, reg8<3, kHl>(), reg8<3, kHl>());
      return;
    case 0x6C:  // BIT 5,H
      bitTest(5, reg8<4, kHl>(), reg8<4, kHl>());
      return;
    case 0x6D:  // BIT 5,L
      bitTest(5, reg8<5, kHl>(), reg8<5, kHl>());
      return;
    case 0x6E: {  // BIT 5,(HL)
      bitTest(5, readMemory(r.hl), r.wz >> 8);
      cycles_ += 1;
      return;
    }
    case 0x6F:  // BIT 5,A
      bitTest(5, reg8<7, kHl>(), reg8<7, kHl>());
      return;
    case 0x70:  // BIT 6,B
      bitTest(6, reg8<0, kHl>(), reg8<0, kHl>());
      return;
    case 0x71:  // BIT 6,C
      bitTest(6, reg8<1, kHl>(), reg8<1, kHl>());
      return;
    case 0x72:  // BIT 6,D
      bitTest(6, reg8<2, kHl>(), reg8<2, kHl>());
      return;
    case 0x73:  // BIT 6,E
      bitTest(6, reg8<3, kHl>(), reg8<3, kHl>());
      return;
    case 0x74:  // BIT 6,H
      bitTest(6, reg8<4, kHl>(), reg8<4, kHl>());
      return;
    case 0x75:  // BIT 6,L
      bitTest(6, reg8<5, kHl>(), reg8<5, kHl>());
      return;
    case 0x76: {  // BIT 6,(HL)
      bitTest(6, readMemory(r.hl), r.wz >> 8);
      cycles_ += 1;
      return;
    }
    case 0x77:  // BIT 6,A
      bitTest(6, reg8<7, kHl>(), reg8<7, kHl>());
      return;
    case 0x78:  // BIT 7,B
      bitTest(7, reg8<0, kHl>(), reg8<0, kHl>());
      return;
    case 0x79:  // BIT 7,C
      bitTest(7, reg8<1, kHl>(), reg8<1, kHl>());
      return;
    case 0x7A:  // BIT 7,D
      bitTest(7, reg8<2, kHl>(), reg8<2, kHl>());
      return;
    case 0x7B:  // BIT 7,E
      bitTest(7, reg8<3, kHl>(), reg8<3, kHl>());
      return;
    case 0x7C:  // BIT 7,H
      bitTest(7, reg8<4, kHl>(), reg8<4, kHl>());
      return;
    case 0x7D:  // BIT 7,L
      bitTest(7, reg8<5, kHl>(), reg8<5, kHl>());
      return;
    case 0x7E: {  // BIT 7,(HL)
      bitTest(7, readMemory(r.hl), r.wz >> 8);
      cycles_ += 1;
      return;
    }
    case 0x7F:  // BIT 7,A
      bitTest(7, reg8<7, kHl>(), reg8<7, kHl>());
      return;
    case 0x80:  // RES 0,B
      setReg8<0, kHl>(reg8<0, kHl>() & 0xFE);
      return;
    case 0x81:  // RES 0,C
      setReg8<1, kHl>(reg8<1, kHl>() & 0xFE);
      return;
    case 0x82:  // RES 0,D
      setReg8<2, kHl>(reg8<2, kHl>() & 0xFE);
      return;
    case 0x83:  // RES 0,E
      setReg8<3, kHl>(reg8<3, kHl>() & 0xFE);
      return;
    case 0x84:  // RES 0,H
      setReg8<4, kHl>(reg8<4, kHl>() & 0xFE);
      return;
    case 0x85:  // RES 0,L
      setReg8<5, kHl>(reg8<5, kHl>() & 0xFE);
      return;
    case 0x86: {  // RES 0,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value & 0xFE);
      return;
    }
    case 0x87:  // RES 0,A
      setReg8<7, kHl>(reg8<7, kHl>() & 0xFE);
      return;
    case 0x88:  // RES 1,B
      setReg8<0, kHl>(reg8<0, kHl>() & 0xFD);
      return;
    case 0x89:  // RES 1,C
      setReg8<1, kHl>(reg8<1, kHl>() & 0xFD);
      return;
    case 0x8A:  // RES 1,D
      setReg8<2, kHl>(reg8<2, kHl>() & 0xFD);
      return;
    case 0x8B:  // RES 1,E
      setReg8<3, kHl>(reg8<3, kHl>() & 0xFD);
      return;
    case 0x8C:  // RES 1,H
      setReg8<4, kHl>(reg8<4, kHl>() & 0xFD);
      return;
    case 0x8D:  // RES 1,L
      setReg8<5, kHl>(reg8<5, kHl>() & 0xFD);
      return;
    case 0x8E: {  // RES 1,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value & 0xFD);
      return;
    }
    case 0x8F:  // RES 1,A
      setReg8<7, kHl>(reg8<7, kHl>() & 0xFD);
      return;
    case 0x90:  // RES 2,B
      setReg8<0, kHl>(reg8<0, kHl>() & 0xFB);
      return;
    case 0x91:  // RES 2,C
      setReg8<1, kHl>(reg8<1, kHl>() & 0xFB);
      return;
    case 0x92:  // RES 2,D
      setReg8<2, kHl>(reg8<2, kHl>() & 0xFB);
      return;
    case 0x93:  // RES 2,E
      setReg8<3, kHl>(reg8<3, kHl>() & 0xFB);
      return;
    case 0x94:  // RES 2,H
      setReg8<4, kHl>(reg8<4, kHl>() & 0xFB);
      return;
    case 0x95:  // RES 2,L
      setReg8<5, kHl>(reg8<5, kHl>() & 0xFB);
      return;
    case 0x96: {  // RES 2,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value & 0xFB);
      return;
    }
    case 0x97:  // RES 2,A
      setReg8<7, kHl>(reg8<7, kHl>() & 0xFB);
      return;
    case 0x98:  // RES 3,B
      setReg8<0, kHl>(reg8<0, kHl>() & 0xF7);
      return;
    case 0x99:  // RES 3,C
      setReg8<1, kHl>(reg8<1, kHl>() & 0xF7);
      return;
    case 0x9A:  // RES 3,D
      setReg8<2, kHl>(reg8<2, kHl>() & 0xF7);
      return;
    case 0x9B:  // RES 3,E
      setReg8<3, kHl>(reg8<3, kHl>() & 0xF7);
      return;
    case 0x9C:  // RES 3,H
      setReg8<4, kHl>(reg8<4, kHl>() & 0xF7);
      return;
    case 0x9D:  // RES 3,L
      setReg8<5, kHl>(reg8<5, kHl>() & 0xF7);
      return;
    case 0x9E: {  // RES 3,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value & 0xF7);
      return;
    }
    case 0x9F:  // RES 3,A
      setReg8<7, kHl>(reg8<7, kHl>() & 0xF7);
      return;
    case 0xA0:  // RES 4,B
      setReg8<0, kHl>(reg8<0, kHl>() & 0xEF);
      return;
    case 0xA1:  // RES 4,C
      setReg8<1, kHl>(reg8<1, kHl>() & 0xEF);
      return;
    case 0xA2:  // RES 4,D
      setReg8<2, kHl>(reg8<2, kHl>() & 0xEF);
      return;
    case 0xA3:  // RES 4,E
      setReg8<3, kHl>(reg8<3, kHl>() & 0xEF);
      return;
    case 0xA4:  // RES 4,H
      setReg8<4, kHl>(reg8<4, kHl>() & 0xEF);
      return;
    case 0xA5:  // RES 4,L
      setReg8<5, kHl>(reg8<5, kHl>() & 0xEF);
      return;
    case 0xA6: {  // RES 4,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value & 0xEF);
      return;
    }
    case 0xA7:  // RES 4,A
      setReg8<7, kHl>(reg8<7, kHl>() & 0xEF);
      return;
    case 0xA8:  // RES 5,B
      setReg8<0, kHl>(reg8<0, kHl>() & 0xDF);
      return;
    case 0xA9:  // RES 5,C
      setReg8<1, kHl>(reg8<1, kHl>() & 0xDF);
      return;
    case 0xAA:  // RES 5,D
      setReg8<2, kHl>(reg8<2, kHl>() & 0xDF);
      return;
    case 0xAB:  // RES 5,E
      setReg8<3, kHl>(reg8<3, kHl>() & 0xDF);
      return;
    case 0xAC:  // RES 5,H
      setReg8<4, kHl>(reg8<4, kHl>() & 0xDF);
      return;
    case 0xAD:  // RES 5,L
      setReg8<5, kHl>(reg8<5, kHl>() & 0xDF);
      return;
    case 0xAE: {  // RES 5,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value & 0xDF);
      return;
    }
    case 0xAF:  // RES 5,A
      setReg8<7, kHl>(reg8<7, kHl>() & 0xDF);
      return;
    case 0xB0:  // RES 6,B
      setReg8<0, kHl>(reg8<0, kHl>() & 0xBF);
      return;
    case 0xB1:  // RES 6,C
      setReg8<1, kHl>(reg8<1, kHl>() & 0xBF);
      return;
    case 0xB2:  // RES 6,D
      setReg8<2, kHl>(reg8<2, kHl>() & 0xBF);
      return;
    case 0xB3:  // RES 6,E
      setReg8<3, kHl>(reg8<3, kHl>() & 0xBF);
      return;
    case 0xB4:  // RES 6,H
      setReg8<4, kHl>(reg8<4, kHl>() & 0xBF);
      return;
    case 0xB5:  // RES 6,L
      setReg8<5, kHl>(reg8<5, kHl>() & 0xBF);
      return;
    case 0xB6: {  // RES 6,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value & 0xBF);
      return;
    }
    case 0xB7:  // RES 6,A
      setReg8<7, kHl>(reg8<7, kHl>() & 0xBF);
      return;
    case 0xB8:  // RES 7,B
      setReg8<0, kHl>(reg8<0, kHl>() & 0x7F);
      return;
    case 0xB9:  // RES 7,C
      setReg8<1, kHl>(reg8<1, kHl>() & 0x7F);
      return;
    case 0xBA:  // RES 7,D
      setReg8<2, kHl>(reg8<2, kHl>() & 0x7F);
      return;
    case 0xBB:  // RES 7,E
      setReg8<3, kHl>(reg8<3, kHl>() & 0x7F);
      return;
    case 0xBC:  // RES 7,H
      setReg8<4, kHl>(reg8<4, kHl>() & 0x7F);
      return;
    case 0xBD:  // RES 7,L
      setReg8<5, kHl>(reg8<5, kHl>() & 0x7F);
      return;
    case 0xBE: {  // RES 7,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value & 0x7F);
      return;
    }
    case 0xBF:  // RES 7,A
      setReg8<7, kHl>(reg8<7, kHl>() & 0x7F);
      return;
    case 0xC0:  // SET 0,B
      setReg8<0, kHl>(reg8<0, kHl>() | 0x01);
      return;
    case 0xC1:  // SET 0,C
      setReg8<1, kHl>(reg8<1, kHl>() | 0x01);
      return;
    case 0xC2:  // SET 0,D
      setReg8<2, kHl>(reg8<2, kHl>() | 0x01);
      return;
    case 0xC3:  // SET 0,E
      setReg8<3, kHl>(reg8<3, kHl>() | 0x01);
      return;
    case 0xC4:  // SET 0,H
      setReg8<4, kHl>(reg8<4, kHl>() | 0x01);
      return;
    case 0xC5:  // SET 0,L
      setReg8<5, kHl>(reg8<5, kHl>() | 0x01);
      return;
    case 0xC6: {  // SET 0,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value | 0x01);
      return;
    }
    case 0xC7:  // SET 0,A
      setReg8<7, kHl>(reg8<7, kHl>() | 0x01);
      return;
    case 0xC8:  // SET 1,B
      setReg8<0, kHl>(reg8<0, kHl>() | 0x02);
      return;
    case 0xC9:  // SET 1,C
      setReg8<1, kHl>(reg8<1, kHl>() | 0x02);
      return;
    case 0xCA:  // SET 1,D
      setReg8<2, kHl>(reg8<2, kHl>() | 0x02);
      return;
    case 0xCB:  // SET 1,E
      setReg8<3, kHl>(reg8<3, kHl>() | 0x02);
      return;
    case 0xCC:  // SET 1,H
      setReg8<4, kHl>(reg8<4, kHl>() | 0x02);
      return;
    case 0xCD:  // SET 1,L
      setReg8<5, kHl>(reg8<5, kHl>() | 0x02);
      return;
    case 0xCE: {  // SET 1,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value | 0x02);
      return;
    }
    case 0xCF:  // SET 1,A
      setReg8<7, kHl>(reg8<7, kHl>() | 0x02);
      return;
    case 0xD0:  // SET 2,B
      setReg8<0, kHl>(reg8<0, kHl>() | 0x04);
      return;
    case 0xD1:  // SET 2,C
      setReg8<1, kHl>(reg8<1, kHl>() | 0x04);
      return;
    case 0xD2:  // SET 2,D
      setReg8<2, kHl>(reg8<2, kHl>() | 0x04);
      return;
    case 0xD3:  // SET 2,E
      setReg8<3, kHl>(reg8<3, kHl>() | 0x04);
      return;
    case 0xD4:  // SET 2,H
      setReg8<4, kHl>(reg8<4, kHl>() | 0x04);
      return;
    case 0xD5:  // SET 2,L
      setReg8<5, kHl>(reg8<5, kHl>() | 0x04);
      return;
    case 0xD6: {  // SET 2,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value | 0x04);
      return;
    }
    case 0xD7:  // SET 2,A
      setReg8<7, kHl>(reg8<7, kHl>() | 0x04);
      return;
    case 0xD8:  // SET 3,B
      setReg8<0, kHl>(reg8<0, kHl>() | 0x08);
      return;
    case 0xD9:  // SET 3,C
      setReg8<1, kHl>(reg8<1, kHl>() | 0x08);
      return;
    case 0xDA:  // SET 3,D
      setReg8<2, kHl>(reg8<2, kHl>() | 0x08);
      return;
    case 0xDB:  // SET 3,E
      setReg8<3, kHl>(reg8<3, kHl>() | 0x08);
      return;
    case 0xDC:  // SET 3,H
      setReg8<4, kHl>(reg8<4, kHl>() | 0x08);
      return;
    case 0xDD:  // SET 3,L
      setReg8<5, kHl>(reg8<5, kHl>() | 0x08);
      return;
    case 0xDE: {  // SET 3,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value | 0x08);
      return;
    }
    case 0xDF:  // SET 3,A
      setReg8<7, kHl>(reg8<7, kHl>() | 0x08);
      return;
    case 0xE0:  // SET 4,B
      setReg8<0, kHl>(reg8<0, kHl>() | 0x10);
      return;
    case 0xE1:  // SET 4,C
      setReg8<1, kHl>(reg8<1, kHl>() | 0x10);
      return;
    case 0xE2:  // SET 4,D
      setReg8<2, kHl>(reg8<2, kHl>() | 0x10);
      return;
    case 0xE3:  // SET 4,E
      setReg8<3, kHl>(reg8<3, kHl>() | 0x10);
      return;
    case 0xE4:  // SET 4,H
      setReg8<4, kHl>(reg8<4, kHl>() | 0x10);
      return;
    case 0xE5:  // SET 4,L
      setReg8<5, kHl>(reg8<5, kHl>() | 0x10);
      return;
    case 0xE6: {  // SET 4,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value | 0x10);
      return;
    }
    case 0xE7:  // SET 4,A
      setReg8<7, kHl>(reg8<7, kHl>() | 0x10);
      return;
    case 0xE8:  // SET 5,B
      setReg8<0, kHl>(reg8<0, kHl>() | 0x20);
      return;
    case 0xE9:  // SET 5,C
      setReg8<1, kHl>(reg8<1, kHl>() | 0x20);
      return;
    case 0xEA:  // SET 5,D
      setReg8<2, kHl>(reg8<2, kHl>() | 0x20);
      return;
    case 0xEB:  // SET 5,E
      setReg8<3, kHl>(reg8<3, kHl>() | 0x20);
      return;
    case 0xEC:  // SET 5,H
      setReg8<4, kHl>(reg8<4, kHl>() | 0x20);
      return;
    case 0xED:  // SET 5,L
      setReg8<5, kHl>(reg8<5, kHl>() | 0x20);
      return;
    case 0xEE: {  // SET 5,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value | 0x20);
      return;
    }
    case 0xEF:  // SET 5,A
      setReg8<7, kHl>(reg8<7, kHl>() | 0x20);
      return;
    case 0xF0:  // SET 6,B
      setReg8<0, kHl>(reg8<0, kHl>() | 0x40);
      return;
    case 0xF1:  // SET 6,C
      setReg8<1, kHl>(reg8<1, kHl>() | 0x40);
      return;
    case 0xF2:  // SET 6,D
      setReg8<2, kHl>(reg8<2, kHl>() | 0x40);
      return;
    case 0xF3:  // SET 6,E
      setReg8<3, kHl>(reg8<3, kHl>() | 0x40);
      return;
    case 0xF4:  // SET 6,H
      setReg8<4, kHl>(reg8<4, kHl>() | 0x40);
      return;
    case 0xF5:  // SET 6,L
      setReg8<5, kHl>(reg8<5, kHl>() | 0x40);
      return;
    case 0xF6: {  // SET 6,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value | 0x40);
      return;
    }
    case 0xF7:  // SET 6,A
      setReg8<7, kHl>(reg8<7, kHl>() | 0x40);
      return;
    case 0xF8:  // SET 7,B
      setReg8<0, kHl>(reg8<0, kHl>() | 0x80);
      return;
    case 0xF9:  // SET 7,C
      setReg8<1, kHl>(reg8<1, kHl>() | 0x80);
      return;
    case 0xFA:  // SET 7,D
      setReg8<2, kHl>(reg8<2, kHl>() | 0x80);
      return;
    case 0xFB:  // SET 7,E
      setReg8<3, kHl>(reg8<3, kHl>() | 0x80);
      return;
    case 0xFC:  // SET 7,H
      setReg8<4, kHl>(reg8<4, kHl>() | 0x80);
      return;
    case 0xFD:  // SET 7,L
      setReg8<5, kHl>(reg8<5, kHl>() | 0x80);
      return;
    case 0xFE: {  // SET 7,(HL)
      const std::uint8_t value = readMemory(r.hl);
      cycles_ += 1;
      writeMemory(r.hl, value | 0x80);
      return;
    }
    case 0xFF:  // SET 7,A
      setReg8<7, kHl>(reg8<7, kHl>() | 0x80);
      return;
  }
}

template <class Bus>
template <typename Z80<Bus>::IndexKind Kind>
void Z80<Bus>::executeIndexedBit() {
  Z80Registers& r = registers_;
  // The displacement, then the opcode: a plain read, not an M1 cycle, with
  // two T-states of address sum after it.
  const auto displacement = static_cast<std::int8_t>(readImmediate());
  const std::uint8_t opcode = readImmediate();
  cycles_ += 2;
  const std::uint16_t address = indexPair<Kind>() + displacement;
  r.wz = address;
  const std::uint8_t value = readMemory(address);
  cycles_ += 1;
  const int bit = (opcode >> 3) & 7;
  std::uint8_t result;
  switch (opcode >> 6) {
    case 0:
      result = shiftRotate(bit, value);
      break;
    case 1:
      bitTest(bit, value, address >> 8);
      return;
    case 2:
      result = value & ~(1 << bit);
      break;
    default:
      result = value | (1 << bit);
      break;
  }
  writeMemory(address, result);
  // Outside field 6 the result also goes to a register (H and L, not the
  // index register's halves).
  switch (opcode & 7) {
    case 0:
      setReg8<0, kHl>(result);
      return;
    case 1:
      setReg8<1, kHl>(result);
      return;
    case 2:
      setReg8<2, kHl>(result);
      return;
    case 3:
      setReg8<3, kHl>(result);
      return;
    case 4:
      setReg8<4, kHl>(result);
      return;
    case 5:
      setReg8<5, kHl>(result);
      return;
    case 7:
      setReg8<7, kHl>(result);
      return;
    default:
      return;
  }
}

}  // namespace duvo::msx
