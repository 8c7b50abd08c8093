// Hand-checked corners of the Z80 that random streams seldom reach, and the
// points where it follows the chip (and openMSX) rather than z80ex.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "msx/z80/z80.h"
#include "tests/msx/z80_test_bus.h"

namespace duvo::testing {
namespace {

using msx::Z80;
using msx::Z80Registers;

constexpr std::uint8_t S = 0x80, Z = 0x40, F5 = 0x20, H = 0x10, F3 = 0x08, PV = 0x04, N = 0x02,
                       C = 0x01;

// A Z80 on a test bus, with code put at 0x0000 unless told otherwise.
struct Machine {
  explicit Machine(int m1_wait_states = 0) : cpu(bus, m1_wait_states) {
    cpu.registers().sp = 0xF000;
  }
  void load(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) bus.memory[address++] = byte;
  }
  Z80Registers& r() { return cpu.registers(); }
  std::uint8_t flags() { return cpu.registers().af & 0xFF; }
  std::uint8_t a() { return cpu.registers().af >> 8; }
  int stepCycles() {
    const std::uint64_t start = cpu.cycles();
    cpu.step();
    return static_cast<int>(cpu.cycles() - start);
  }
  std::uint16_t stackWord(std::uint16_t at) { return bus.memory[at] | bus.memory[at + 1] << 8; }

  TestBus bus;
  Z80<TestBus> cpu;
};

// DAA after ADD A,n and SUB n of every pair of two-digit decimals gives the
// decimal sum or difference, with the carry as the hundreds' borrow.
TEST(Z80DecimalAdjust, AddAndSubtractEveryPairOfDecimals) {
  auto bcd = [](int value) { return static_cast<std::uint8_t>((value / 10) << 4 | value % 10); };
  for (int left = 0; left < 100; ++left) {
    for (int right = 0; right < 100; ++right) {
      for (bool subtract : {false, true}) {
        Machine m;
        m.load(0, {0x3E, bcd(left), static_cast<std::uint8_t>(subtract ? 0xD6 : 0xC6), bcd(right),
                   0x27});
        for (int i = 0; i < 3; ++i) m.cpu.step();
        const int expected = subtract ? (left - right + 100) % 100 : (left + right) % 100;
        const bool carry = subtract ? left < right : left + right > 99;
        ASSERT_EQ(m.a(), bcd(expected)) << left << (subtract ? " - " : " + ") << right;
        ASSERT_EQ((m.flags() & C) != 0, carry) << left << (subtract ? " - " : " + ") << right;
      }
    }
  }
}

// DAA over every A with each of N, H and C, against the rows of the chip's
// described behaviour: which correction, the new carry and half carry.
TEST(Z80DecimalAdjust, EveryAccumulatorWithEachFlagCombination) {
  for (int a = 0; a < 256; ++a) {
    for (int flags = 0; flags < 8; ++flags) {
      const bool n = flags & 4, h = flags & 2, c = flags & 1;
      const int high = a >> 4, low = a & 0x0F;
      int correction;
      if (!c && high <= 9 && !h && low <= 9) {
        correction = 0x00;
      } else if (!c && ((high <= 9 && h && low <= 9) || (high <= 8 && low >= 0x0A))) {
        correction = 0x06;
      } else if ((!c && high >= 0x0A && !h && low <= 9) || (c && !h && low <= 9)) {
        correction = 0x60;
      } else {
        correction = 0x66;
      }
      const bool carry_after = c || (high >= 9 && low >= 0x0A) || high >= 0x0A;
      const bool half_after = n ? (h && low <= 5) : low >= 0x0A;
      const std::uint8_t result = n ? a - correction : a + correction;
      int ones = 0;
      for (int bit = 0; bit < 8; ++bit) ones += (result >> bit) & 1;
      const std::uint8_t expected_flags = (result & (S | F5 | F3)) | (result == 0 ? Z : 0) |
                                          (half_after ? H : 0) | (ones % 2 == 0 ? PV : 0) |
                                          (n ? N : 0) | (carry_after ? C : 0);
      Machine m;
      m.load(0, {0x27});
      m.r().af = a << 8 | (n ? N : 0) | (h ? H : 0) | (c ? C : 0);
      m.cpu.step();
      ASSERT_EQ(m.r().af, result << 8 | expected_flags)
          << "A=" << a << " N=" << n << " H=" << h << " C=" << c;
    }
  }
}

struct BlockCase {
  const char* name;
  std::uint8_t opcode;  // after ED
  std::uint16_t bc, hl, de;
  std::uint8_t a, flags_before;
  std::uint8_t value;  // at (HL), and what the port gives
  std::uint16_t bc_after, hl_after, de_after;
  std::uint8_t flags_after;
  int t_states;
  std::uint16_t pc_after;
};

// One step of each block instruction at BC = 1 and BC = 0 (B for the I/O
// ones); every flag worked out by hand, bits 3 and 5 included.
TEST(Z80BlockInstructions, CountsOfOneAndZero) {
  // LDI/LDD: bit 3 of (n + A) and bit 1 of it as bit 5; P/V while BC != 0.
  // CPI: bits from A - n - H; INI/OUTI: k = n + C + 1 or n + L, H = C = k > 255,
  // P = parity((k & 7) ^ B), N = bit 7 of n, S/Z/5/3 from B.
  const BlockCase cases[] = {
      // 0x0A + 0x00 = 0x0A: bit 3 and bit 1 set.
      {"LDI, BC 1", 0xA0, 0x0001, 0x4000, 0x5000, 0x00, S | Z | C, 0x0A, 0x0000, 0x4001, 0x5001,
       S | Z | F5 | F3 | C, 16, 0x0002},
      {"LDI, BC 0", 0xA0, 0x0000, 0x4000, 0x5000, 0x00, 0xFF, 0x0A, 0xFFFF, 0x4001, 0x5001,
       S | Z | F5 | F3 | PV | C, 16, 0x0002},
      {"LDD, BC 1", 0xA8, 0x0001, 0x4000, 0x5000, 0x01, 0x00, 0x01, 0x0000, 0x3FFF, 0x4FFF, F5, 16,
       0x0002},
      // LDIR at BC 1 runs once and goes on; at BC 0 it repeats (BC becomes FFFF).
      {"LDIR, BC 1", 0xB0, 0x0001, 0x4000, 0x5000, 0x00, 0x00, 0x08, 0x0000, 0x4001, 0x5001, F3, 16,
       0x0002},
      {"LDIR, BC 0", 0xB0, 0x0000, 0x4000, 0x5000, 0x00, 0x00, 0x08, 0xFFFF, 0x4001, 0x5001,
       F3 | PV, 21, 0x0000},
      // A 0x10 - 0x01 = 0x0F, half borrow: 0x0F - 1 = 0x0E: bits 3 and 1.
      {"CPI, BC 1", 0xA1, 0x0001, 0x4000, 0x5000, 0x10, C, 0x01, 0x0000, 0x4001, 0x5000,
       H | F5 | F3 | N | C, 16, 0x0002},
      {"CPI, BC 0", 0xA1, 0x0000, 0x4000, 0x5000, 0x10, 0x00, 0x10, 0xFFFF, 0x4001, 0x5000,
       Z | PV | N, 16, 0x0002},
      // 0x30 - 0x01 = 0x2F with a half borrow: 0x2F - 1 = 0x2E, bits 3 and 1.
      {"CPIR, BC 1, no match", 0xB1, 0x0001, 0x4000, 0x5000, 0x30, 0x00, 0x01, 0x0000, 0x4001,
       0x5000, F5 | H | F3 | N, 16, 0x0002},
      {"CPIR, BC 0, no match", 0xB1, 0x0000, 0x4000, 0x5000, 0x30, 0x00, 0x01, 0xFFFF, 0x4001,
       0x5000, F5 | H | F3 | PV | N, 21, 0x0000},
      {"CPIR, BC 0, match", 0xB1, 0x0000, 0x4000, 0x5000, 0x30, 0x00, 0x30, 0xFFFF, 0x4001, 0x5000,
       Z | PV | N, 16, 0x0002},
      // INI at B 1: n F2 + (C 10 + 1) = 103: H and C; 3 ^ B 0 has two ones: P;
      // N from bit 7 of n; B 0: Z.
      {"INI, B 1", 0xA2, 0x0110, 0x4000, 0x5000, 0x00, 0x00, 0xF2, 0x0010, 0x4001, 0x5000,
       Z | H | PV | N | C, 16, 0x0002},
      // INIR at B 0: B becomes FF (S, 5, 3); n 7C + 11 = 8D, no carry; 5 ^ FF = FA
      // has six ones: P.
      {"INIR, B 0", 0xB2, 0x0010, 0x4000, 0x5000, 0x00, 0x00, 0x7C, 0xFF10, 0x4001, 0x5000,
       S | F5 | F3 | PV, 21, 0x0000},
      // OUTI at B 1: n 90 + L after (01) = 91: no carry; 1 ^ 0 is odd; N from bit 7.
      {"OUTI, B 1", 0xA3, 0x0110, 0x4000, 0x5000, 0x00, 0x00, 0x90, 0x0010, 0x4001, 0x5000, Z | N,
       16, 0x0002},
      // OTDR at B 0: n FF + L after (FF) = 1FE: H and C; 6 ^ FF = F9 has six ones:
      // P; B FF.
      {"OTDR, B 0", 0xBB, 0x0010, 0x4000, 0x5000, 0x00, 0x00, 0xFF, 0xFF10, 0x3FFF, 0x5000,
       S | F5 | H | F3 | PV | N | C, 21, 0x0000},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.load(0, {0xED, c.opcode});
    m.r().bc = c.bc, m.r().hl = c.hl, m.r().de = c.de;
    m.r().af = c.a << 8 | c.flags_before;
    m.bus.memory[c.hl] = c.value;
    m.bus.fixed_port_value = c.value;
    EXPECT_EQ(m.stepCycles(), c.t_states);
    EXPECT_EQ(m.r().bc, c.bc_after);
    EXPECT_EQ(m.r().hl, c.hl_after);
    EXPECT_EQ(m.r().de, c.de_after);
    EXPECT_EQ(m.flags(), c.flags_after) << std::hex << int(m.flags());
    EXPECT_EQ(m.r().pc, c.pc_after);
  }
}

// LDIR with BC 0 copies 65536 bytes: 65535 rounds of 21 T-states and a last
// one of 16, each an instruction of its own.
TEST(Z80BlockInstructions, LoadRepeatingFromZeroWrapsTheWholeCount) {
  Machine m;
  m.load(0x0100, {0xED, 0xB0});
  m.r().pc = 0x0100, m.r().bc = 0, m.r().hl = 0x8000, m.r().de = 0x8000;
  int steps = 0;
  while (m.r().pc == 0x0100) m.cpu.step(), ++steps;
  EXPECT_EQ(steps, 65536);
  EXPECT_EQ(m.cpu.cycles(), 65535u * 21 + 16);
  EXPECT_EQ(m.r().bc, 0);
  EXPECT_EQ(m.r().hl, 0x8000);
}

// The interrupts: each mode's T-states and target, EI's delay, HALT, NMI.
TEST(Z80Interrupts, EachModeAfterTheInstructionThatFollowsEi) {
  struct ModeCase {
    std::uint8_t mode_opcode;  // after ED
    std::uint8_t data_bus;
    std::uint16_t target;
    int t_states;
  };
  const ModeCase modes[] = {
      {0x46, 0xFF, 0x0038, 13},  // IM 0, RST 38h on the bus
      {0x46, 0xD7, 0x0010, 13},  // IM 0, RST 10h
      {0x56, 0x00, 0x0038, 13},  // IM 1, the bus unread
      {0x5E, 0x42, 0x1234, 19},  // IM 2: the vector at I * 256 + 0x42
  };
  for (int wait : {0, 1}) {
    for (const ModeCase& mode : modes) {
      SCOPED_TRACE(::testing::Message()
                   << "mode opcode " << int(mode.mode_opcode) << " wait " << wait);
      Machine m(wait);
      m.load(0x0100, {0xED, mode.mode_opcode, 0xFB, 0x00, 0x00});
      m.load(0x8042, {0x34, 0x12});
      m.r().pc = 0x0100, m.r().i = 0x80;
      m.bus.data_bus = mode.data_bus;
      m.cpu.setInterruptLine(true);
      m.cpu.step();  // IM n
      m.cpu.step();  // EI
      EXPECT_TRUE(m.r().iff1);
      m.cpu.step();  // the instruction after EI runs first
      EXPECT_EQ(m.r().pc, 0x0104);
      const std::uint8_t r_before = m.r().r;
      // The machine's M1 wait state adds nothing to the acknowledge.
      EXPECT_EQ(m.stepCycles(), mode.t_states);
      EXPECT_EQ(m.r().pc, mode.target);
      EXPECT_EQ(m.stackWord(m.r().sp), 0x0104);
      EXPECT_FALSE(m.r().iff1);
      EXPECT_FALSE(m.r().iff2);
      EXPECT_EQ(m.r().r, r_before + 1);
      EXPECT_EQ(m.bus.acknowledges, mode.mode_opcode == 0x56 ? 0 : 1);
    }
  }
}

TEST(Z80Interrupts, EiAfterEiKeepsHoldingTheInterrupt) {
  Machine m;
  m.load(0, {0xFB, 0xFB, 0xFB, 0x00, 0x00});
  m.r().interrupt_mode = 1;
  m.cpu.setInterruptLine(true);
  for (int i = 0; i < 4; ++i) m.cpu.step();
  EXPECT_EQ(m.r().pc, 0x0004);  // three EIs and the NOP after them
  m.cpu.step();
  EXPECT_EQ(m.r().pc, 0x0038);
  EXPECT_EQ(m.stackWord(m.r().sp), 0x0004);
}

// The line is a level: still active when the handler's EI; RETI has run, the
// interrupt comes again straight after the RETI.
TEST(Z80Interrupts, LineHeldActiveInterruptsAgainAfterEiReti) {
  Machine m;
  m.load(0, {0x00, 0x00});
  m.load(0x0038, {0xFB, 0xED, 0x4D});
  m.r().interrupt_mode = 1, m.r().iff1 = m.r().iff2 = true;
  m.cpu.setInterruptLine(true);
  m.cpu.step();  // taken
  m.cpu.step();  // EI
  m.cpu.step();  // RETI
  EXPECT_EQ(m.r().pc, 0x0000);
  m.cpu.step();
  EXPECT_EQ(m.r().pc, 0x0038);
  m.cpu.setInterruptLine(false);
  m.cpu.step(), m.cpu.step(), m.cpu.step();
  EXPECT_EQ(m.r().pc, 0x0001);  // back, then the NOP
}

TEST(Z80Interrupts, HaltFetchesNoOpsUntilTheInterrupt) {
  for (int wait : {0, 1}) {
    Machine m(wait);
    m.load(0x0200, {0x76});
    m.r().pc = 0x0200, m.r().interrupt_mode = 1, m.r().iff1 = m.r().iff2 = true;
    m.r().r = 0x80;
    EXPECT_EQ(m.stepCycles(), 4 + wait);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m.stepCycles(), 4 + wait);
    EXPECT_TRUE(m.r().halted);
    EXPECT_EQ(m.r().pc, 0x0201);
    EXPECT_EQ(m.r().r, 0x80 + 11);
    m.cpu.setInterruptLine(true);
    EXPECT_EQ(m.stepCycles(), 13);
    EXPECT_FALSE(m.r().halted);
    EXPECT_EQ(m.r().pc, 0x0038);
    EXPECT_EQ(m.stackWord(m.r().sp), 0x0201);
  }
}

// run() counts a HALT's no-ops at once, to the first fetch at or past the end.
TEST(Z80Interrupts, RunThroughHaltStopsAtTheFirstBoundaryPastTheEnd) {
  Machine m(1);
  m.load(0, {0x76});
  m.r().r = 0xFF;
  m.cpu.run(1003);
  EXPECT_EQ(m.cpu.cycles(), 1005u);  // 201 fetches of 5
  EXPECT_EQ(m.r().r, 0x80 | ((0x7F + 201) & 0x7F));
  m.r().iff1 = true, m.r().interrupt_mode = 1;
  m.cpu.setInterruptLine(true);
  m.cpu.run(1006);
  EXPECT_EQ(m.r().pc, 0x0038);
  EXPECT_EQ(m.cpu.cycles(), 1005u + 13);
}

TEST(Z80Interrupts, NmiLeavesHaltKeepsIff2AndRetnGivesItBack) {
  Machine m;
  m.load(0, {0xFB, 0x76});
  m.load(0x0066, {0xED, 0x45});
  m.cpu.step(), m.cpu.step(), m.cpu.step();  // EI, HALT, one no-op
  EXPECT_TRUE(m.r().halted);
  m.cpu.triggerNmi();
  EXPECT_EQ(m.stepCycles(), 11);
  EXPECT_EQ(m.r().pc, 0x0066);
  EXPECT_EQ(m.stackWord(m.r().sp), 0x0002);
  EXPECT_FALSE(m.r().iff1);
  EXPECT_TRUE(m.r().iff2);
  EXPECT_EQ(m.stepCycles(), 14);  // RETN
  EXPECT_EQ(m.r().pc, 0x0002);
  EXPECT_TRUE(m.r().iff1);
}

// EI holds back only the maskable interrupt: an NMI is taken right after it.
// (z80ex holds back both; the comparison raises no NMI there.)
TEST(Z80Interrupts, NmiRightAfterEi) {
  Machine m;
  m.load(0, {0xFB, 0x00});
  m.cpu.step();
  m.cpu.triggerNmi();
  m.cpu.step();
  EXPECT_EQ(m.r().pc, 0x0066);
  EXPECT_EQ(m.stackWord(m.r().sp), 0x0001);
}

// An interrupt taken straight after LD A,I or LD A,R finds P/V cleared, as on
// the NMOS chip and openMSX (a test cartridge read the flags back).
TEST(Z80Interrupts, LoadAFromIOrRJustBeforeTheInterruptClearsParity) {
  for (std::uint8_t opcode : {0x57, 0x5F}) {
    Machine m;
    m.load(0, {0xED, opcode, 0xED, opcode});
    m.r().interrupt_mode = 1, m.r().iff1 = m.r().iff2 = true, m.r().i = 0x40;
    m.cpu.step();
    EXPECT_TRUE(m.flags() & PV);
    m.cpu.setInterruptLine(true);
    m.cpu.step();
    EXPECT_EQ(m.r().pc, 0x0038);
    EXPECT_FALSE(m.flags() & PV);
    // Another instruction between: P/V stays as IFF2 left it.
    Machine later;
    later.load(0, {0xED, opcode, 0x00});
    later.r().interrupt_mode = 1, later.r().iff1 = later.r().iff2 = true;
    later.cpu.step(), later.cpu.step();
    later.cpu.setInterruptLine(true);
    later.cpu.step();
    EXPECT_EQ(later.r().pc, 0x0038);
    EXPECT_TRUE(later.flags() & PV);
  }
}

// A chain of index prefixes: each but the last is a 4 T-state no-op step,
// and no interrupt comes between a prefix and its opcode.
TEST(Z80Prefixes, RepeatedPrefixesRunAStepAtATime) {
  Machine m;
  m.load(0, {0xDD, 0xFD, 0xDD, 0x21, 0x34, 0x12});
  m.r().interrupt_mode = 1, m.r().iff1 = m.r().iff2 = true;
  m.cpu.setInterruptLine(true);
  m.cpu.registers().after_ei = true;  // hold the interrupt past the first step
  EXPECT_EQ(m.stepCycles(), 8);
  EXPECT_EQ(m.r().index_prefix, 0xFD);
  EXPECT_EQ(m.stepCycles(), 4);
  EXPECT_EQ(m.r().index_prefix, 0xDD);
  EXPECT_EQ(m.stepCycles(), 10);
  EXPECT_EQ(m.r().ix, 0x1234);
  EXPECT_EQ(m.r().iy, 0xFFFF);
  EXPECT_EQ(m.r().r, 4);
  EXPECT_EQ(m.r().pc, 0x0006);
  m.cpu.step();
  EXPECT_EQ(m.r().pc, 0x0038);
}

// R counts every M1 cycle in its low seven bits and keeps bit 7.
TEST(Z80Refresh, CountsOpcodeFetchesAndKeepsBitSeven) {
  struct RefreshCase {
    const char* name;
    std::initializer_list<std::uint8_t> code;
    int steps;
    std::uint8_t r_before, r_after;
  };
  const RefreshCase cases[] = {
      {"200 NOPs wrap the low bits", {}, 200, 0xF0, 0x80 | ((0x70 + 200) & 0x7F)},
      {"DD 21: two fetches", {0xDD, 0x21, 0x00, 0x00}, 1, 0x7F, 0x01},
      {"DD CB d op: the op is no fetch", {0xDD, 0xCB, 0x00, 0x06}, 1, 0x00, 0x02},
      {"ED B0 at BC 3: two a round", {0xED, 0xB0}, 3, 0x80, 0x86},
      {"LD R,A sets bit 7, then NOP", {0x3E, 0x85, 0xED, 0x4F, 0x00}, 3, 0x00, 0x86},
  };
  for (const RefreshCase& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.load(0, c.code);
    m.r().r = c.r_before;
    m.r().bc = 3;
    for (int i = 0; i < c.steps; ++i) m.cpu.step();
    EXPECT_EQ(m.r().r, c.r_after);
  }
  // LD A,R reads R after its own two fetches.
  Machine m;
  m.load(0, {0xED, 0x5F});
  m.r().r = 0x7F;
  m.cpu.step();
  EXPECT_EQ(m.a(), 0x01);
}

// T-states of the slower forms with the MSX's wait in every M1 cycle.
TEST(Z80Timing, OneWaitStateInEachM1Cycle) {
  struct TimingCase {
    const char* name;
    std::initializer_list<std::uint8_t> code;
    int plain, with_wait;
  };
  const TimingCase cases[] = {
      {"NOP", {0x00}, 4, 5},
      {"LD IX,nn", {0xDD, 0x21, 0, 0}, 14, 16},
      {"INC (IX+d)", {0xDD, 0x34, 0x05}, 23, 25},
      {"RLC (IX+d),B", {0xDD, 0xCB, 0x05, 0x00}, 23, 25},
      {"BIT 0,(IY+d)", {0xFD, 0xCB, 0x05, 0x46}, 20, 22},
      {"undefined ED", {0xED, 0x00}, 8, 10},
      {"CALL nn", {0xCD, 0, 1}, 17, 18},
      {"JR NZ taken (Z clear)", {0x20, 0x10}, 12, 13},
      {"DJNZ taken (B 0 becomes FF)", {0x10, 0x10}, 13, 14},
      {"EX (SP),IX", {0xDD, 0xE3}, 23, 25},
  };
  for (const TimingCase& c : cases) {
    for (int wait : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << c.name << " wait " << wait);
      Machine m(wait);
      m.load(0, c.code);
      m.r().af = 0;
      m.r().bc = 0;
      EXPECT_EQ(m.stepCycles(), wait ? c.with_wait : c.plain);
    }
  }
}

// While a bus call runs, cycles() is the T-state its machine cycle begins.
TEST(Z80Timing, EachAccessSeesItsOwnMachineCycle) {
  Machine m(1);
  m.load(0, {0xD3, 0x98, 0xDD, 0x36, 0x02, 0x77, 0xC5, 0xDB, 0x99, 0xED, 0x78});
  m.r().af = 0x1200, m.r().bc = 0x0099, m.r().ix = 0x4000;
  m.bus.cpu = &m.cpu;
  m.cpu.step();  // OUT (98h),A: M1 5, the operand 3, then the port
  m.cpu.step();  // LD (IX+2),77h: M1 5, M1 5, d 3, n 5, then the write
  m.cpu.step();  // PUSH BC: M1 6, then SP-1, then SP-2
  m.cpu.step();  // IN A,(99h): M1 5, the operand 3, then the port
  m.cpu.step();  // IN A,(C): M1 5, M1 5, then the port
  ASSERT_EQ(m.bus.log.size(), 6u);
  EXPECT_EQ(m.bus.log[0], (BusAccess{BusAccess::kOut, 0x1298, 0x12, 8}));
  EXPECT_EQ(m.bus.log[1], (BusAccess{BusAccess::kWrite, 0x4002, 0x77, 12 + 18}));
  EXPECT_EQ(m.bus.log[2].t_state, 12 + 21 + 6);
  EXPECT_EQ(m.bus.log[3].t_state, 12 + 21 + 9);
  EXPECT_EQ(m.bus.log[4].kind, BusAccess::kIn);
  EXPECT_EQ(m.bus.log[4].t_state, 12 + 21 + 12 + 8);
  EXPECT_EQ(m.bus.log[5].kind, BusAccess::kIn);
  EXPECT_EQ(m.bus.log[5].address, 0x0099);
  EXPECT_EQ(m.bus.log[5].t_state, 12 + 21 + 12 + 12 + 10);
}

// SCF and CCF take bits 3 and 5 from F and A together: the values openMSX 18's
// MSX1 Z80 left, read back by a test cartridge.
TEST(Z80OpenMsxBehaviour, ScfAndCcfBitsThreeAndFive) {
  struct FlagCase {
    const char* name;
    std::initializer_list<std::uint8_t> code;  // ends with SCF or CCF
    std::uint16_t af_before;
    std::uint8_t flags_after;
  };
  const FlagCase cases[] = {
      {"F FE, A 0, SCF", {0x37}, 0x00FE, 0xED},
      {"F FE, A 0, CCF", {0x3F}, 0x00FE, 0xED},
      {"XOR A; CP 28h; SCF", {0xAF, 0xFE, 0x28, 0x37}, 0x0000, 0xA9},
      {"XOR A; CP 28h; CCF", {0xAF, 0xFE, 0x28, 0x3F}, 0x0000, 0xB8},
      {"A 28, F 0, SCF", {0x37}, 0x2800, 0x29},
      {"LD A,28h; CP 0; SCF", {0x3E, 0x28, 0xFE, 0x00, 0x37}, 0x0000, 0x29},
      {"F 28, A 0, NOP; SCF", {0x00, 0x37}, 0x0028, 0x29},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.load(0, c.code);
    m.r().af = c.af_before;
    for (std::size_t i = 0; m.r().pc < c.code.size(); ++i) m.cpu.step();
    EXPECT_EQ(m.flags(), c.flags_after);
  }
}

// IN r,(C) sets WZ from BC before the read lands in B: openMSX's BIT 0,(HL)
// showed WZ's high byte 00 after IN B,(C) at BC 0010h with FF read.
TEST(Z80OpenMsxBehaviour, InputFromPortCSetsWzFromBcBeforeTheRead) {
  Machine m;
  m.load(0, {0xED, 0x40, 0xCB, 0x46});
  m.r().bc = 0x0010;
  m.cpu.step();
  EXPECT_EQ(m.r().wz, 0x0011);
  m.cpu.step();
  EXPECT_EQ(m.flags() & (F5 | F3), 0);
}

// EX (SP),HL writes the high byte first, in the cycle after reading (SP+1).
TEST(Z80OpenMsxBehaviour, ExchangeWithStackWritesTheHighByteFirst) {
  Machine m;
  m.load(0, {0xE3});
  m.r().hl = 0x1234;
  m.bus.memory[0xF000] = 0x78, m.bus.memory[0xF001] = 0x56;
  m.bus.cpu = &m.cpu;
  m.cpu.step();
  EXPECT_EQ(m.r().hl, 0x5678);
  EXPECT_EQ(m.r().wz, 0x5678);
  ASSERT_EQ(m.bus.log.size(), 2u);
  EXPECT_EQ(m.bus.log[0], (BusAccess{BusAccess::kWrite, 0xF001, 0x12, 11}));
  EXPECT_EQ(m.bus.log[1], (BusAccess{BusAccess::kWrite, 0xF000, 0x34, 14}));
}

}  // namespace
}  // namespace duvo::testing
