// The Z80 against z80ex: random instruction streams from random states, with
// random interrupts, compared after every instruction (registers, flags with
// bits 3 and 5, T-states, memory writes and port accesses with the T-state of
// each). DUVO_Z80_RANDOM_INSTRUCTIONS sets how many instructions.
#include "tests/msx/z80_reference.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "msx/z80/z80.h"
#include "tests/msx/z80_test_bus.h"

namespace duvo::testing {
namespace {

using msx::Z80;
using msx::Z80Registers;
using Random = std::mt19937_64;

constexpr std::uint64_t kDefaultInstructions = 1'000'000;
constexpr int kInstructionsPerStream = 2000;

std::uint64_t InstructionCount() {
  const char* text = std::getenv("DUVO_Z80_RANDOM_INSTRUCTIONS");
  return text ? std::strtoull(text, nullptr, 10) : kDefaultInstructions;
}

std::uint8_t Byte(Random& random) {
  return static_cast<std::uint8_t>(random());
}

// Memory as a run of instruction-shaped groups, so that the prefixed sets
// come up as often as the plain one, then two operand bytes. Jumps land
// anywhere in it.
void FillMemory(Random& random, std::array<std::uint8_t, 65536>& memory) {
  std::size_t at = 0;
  auto put = [&](std::uint8_t value) {
    if (at < memory.size()) memory[at++] = value;
  };
  while (at < memory.size()) {
    const int kind = random() % 100;
    if (kind < 27) {
      put(Byte(random));
    } else if (kind < 39) {
      put(0xCB), put(Byte(random));
    } else if (kind < 57) {
      put(0xED);
      const int choice = random() % 100;
      put(choice < 45 ? 0x40 + random() % 64 : choice < 70 ? 0xA0 + random() % 32 : Byte(random));
    } else if (kind < 77) {
      put(kind < 67 ? 0xDD : 0xFD), put(Byte(random));
    } else if (kind < 93) {
      put(kind < 85 ? 0xDD : 0xFD), put(0xCB), put(Byte(random)), put(Byte(random));
    } else if (kind < 98) {
      // BIT n,(HL): its bits 3 and 5 show WZ.
      put(0xCB), put(0x46 | (random() & 0x38));
    } else {
      for (int prefixes = 1 + random() % 3; prefixes > 0; --prefixes) {
        put(random() & 1 ? 0xDD : 0xFD);
      }
      put(Byte(random));
    }
    put(Byte(random)), put(Byte(random));
  }
}

Z80Registers RandomRegisters(Random& random) {
  Z80Registers r;
  std::uint16_t* pairs[] = {&r.af,
                            &r.bc,
                            &r.de,
                            &r.hl,
                            &r.af_alternate,
                            &r.bc_alternate,
                            &r.de_alternate,
                            &r.hl_alternate,
                            &r.ix,
                            &r.iy,
                            &r.sp,
                            &r.pc,
                            &r.wz};
  for (std::uint16_t* pair : pairs) *pair = static_cast<std::uint16_t>(random());
  // Short counts as often as long ones, so that block instructions end.
  if (random() & 1) r.bc &= 0x0307;
  r.i = Byte(random);
  r.r = Byte(random);
  r.iff1 = random() & 1;
  r.iff2 = random() & 1;
  r.interrupt_mode = random() % 3;
  return r;
}

std::string Hex(unsigned value, int digits) {
  std::ostringstream out;
  out << std::hex << std::uppercase;
  out.width(digits);
  out.fill('0');
  out << value;
  return out.str();
}

std::string Describe(const Z80Registers& r) {
  return "AF=" + Hex(r.af, 4) + " BC=" + Hex(r.bc, 4) + " DE=" + Hex(r.de, 4) +
         " HL=" + Hex(r.hl, 4) + " AF'=" + Hex(r.af_alternate, 4) +
         " BC'=" + Hex(r.bc_alternate, 4) + " DE'=" + Hex(r.de_alternate, 4) +
         " HL'=" + Hex(r.hl_alternate, 4) + " IX=" + Hex(r.ix, 4) + " IY=" + Hex(r.iy, 4) +
         " SP=" + Hex(r.sp, 4) + " PC=" + Hex(r.pc, 4) + " I=" + Hex(r.i, 2) + " R=" + Hex(r.r, 2) +
         " IFF=" + std::to_string(r.iff1) + std::to_string(r.iff2) +
         " IM=" + std::to_string(r.interrupt_mode) + (r.halted ? " halted" : "");
}

std::string Describe(const std::vector<BusAccess>& log) {
  std::string text;
  for (const BusAccess& access : log) {
    text += std::string(access.kind == BusAccess::kWrite ? " W"
                        : access.kind == BusAccess::kIn  ? " IN"
                                                         : " OUT") +
            " " + Hex(access.address, 4) + "=" + Hex(access.value, 2) + "@" +
            std::to_string(access.t_state);
  }
  return text.empty() ? " none" : text;
}

bool SameRegisters(const Z80Registers& a, const Z80Registers& b) {
  return a.af == b.af && a.bc == b.bc && a.de == b.de && a.hl == b.hl &&
         a.af_alternate == b.af_alternate && a.bc_alternate == b.bc_alternate &&
         a.de_alternate == b.de_alternate && a.hl_alternate == b.hl_alternate && a.ix == b.ix &&
         a.iy == b.iy && a.sp == b.sp && a.pc == b.pc && a.i == b.i && a.r == b.r &&
         a.iff1 == b.iff1 && a.iff2 == b.iff2 && a.interrupt_mode == b.interrupt_mode &&
         a.halted == b.halted;
}

// The opcode at address after the DD and FD prefixes there, or the byte
// `offset` places after it.
std::uint8_t OpcodeAfterIndexPrefix(const std::array<std::uint8_t, 65536>& memory,
                                    std::uint16_t address, int offset = 0) {
  while (memory[address] == 0xDD || memory[address] == 0xFD) ++address;
  return memory[static_cast<std::uint16_t>(address + offset)];
}

enum class Event { kNone, kInterrupt, kNmi };

// What the streams reached: each opcode of each table, and the interrupts.
struct Coverage {
  enum Table { kMain, kBit, kExtended, kIx, kIy, kIxBit, kIyBit, kTables };
  std::array<std::bitset<256>, kTables> opcodes;
  std::array<int, 3> interrupts_by_mode{};
  int nmis = 0;
  int halts_ended = 0;

  Coverage() {
    // The prefixes count in the tables they lead to.
    for (Table table : {kMain, kIx, kIy}) {
      for (int prefix : {0xCB, 0xDD, 0xED, 0xFD}) opcodes[table].set(prefix);
    }
  }

  void addInstruction(const std::array<std::uint8_t, 65536>& memory, std::uint16_t address) {
    int prefix = 0;
    while (memory[address] == 0xDD || memory[address] == 0xFD) prefix = memory[address++];
    const std::uint8_t opcode = memory[address];
    const std::uint8_t next = memory[static_cast<std::uint16_t>(address + 1)];
    if (opcode == 0xED) {
      opcodes[kExtended].set(next);
    } else if (prefix == 0) {
      opcode == 0xCB ? opcodes[kBit].set(next) : opcodes[kMain].set(opcode);
    } else if (opcode == 0xCB) {
      opcodes[prefix == 0xDD ? kIxBit : kIyBit].set(
          memory[static_cast<std::uint16_t>(address + 2)]);
    } else {
      opcodes[prefix == 0xDD ? kIx : kIy].set(opcode);
    }
  }
};

// Runs one stream; returns how many instructions agreed, and whether all did
// (the first difference is reported). A stream ends early where it stays on one
// instruction (a block instruction with a long count, a HALT), so that the
// count goes to many instructions.
std::string Missing(const std::bitset<256>& seen) {
  std::string text;
  for (int opcode = 0; opcode < 256; ++opcode) {
    if (!seen[opcode]) {
      text += ' ';
      text += Hex(opcode, 2);
    }
  }
  return text;
}

struct StreamResult {
  int compared;
  bool agreed;
};

StreamResult RunStream(std::uint64_t seed, int m1_wait_states, int length, Coverage& coverage) {
  Random random(seed);
  TestBus bus;
  Z80<TestBus> ours(bus, m1_wait_states);
  bus.cpu = &ours;
  ReferenceZ80 reference(m1_wait_states);

  FillMemory(random, bus.memory);
  const Z80Registers start = RandomRegisters(random);
  reference.memory = bus.memory;
  reference.setRegisters(start);
  reference.setWz(start.wz, start.pc ^ 0x8000);
  ours.registers() = start;

  std::string previous = "none";
  std::string last_wz_change = "none";
  int same_address = 0;
  for (int count = 0; count < length; ++count) {
    if (!ours.registers().iff1 && random() % 100 == 0) {
      // Interrupts enabled now and then, on both, so that they come often.
      ours.registers().iff1 = ours.registers().iff2 = true;
      reference.enableInterrupts();
    }
    const Z80Registers before = ours.registers();
    const bool halted = before.halted;
    Event event = Event::kNone;
    const int roll = random() % 1000;
    if (roll < (halted ? 100 : 3) && !before.after_ei) {
      // z80ex takes no NMI right after EI; the chip holds back only maskable
      // interrupts there (and ours takes the NMI), so none is raised then.
      event = Event::kNmi;
    } else if (roll < (halted ? 400 : 30)) {
      event = Event::kInterrupt;
    }
    std::uint8_t data_bus = Byte(random);
    // Mode 0 runs the data bus byte; the MSX's is RST 38h, and only RST is
    // tried (z80ex reads a longer instruction's operands from the data bus).
    if (before.interrupt_mode == 0) data_bus = 0xC7 | (data_bus & 0x38);
    bus.data_bus = reference.data_bus = data_bus;

    // The instruction may overwrite itself: its bytes are read first.
    const std::uint8_t opcode = OpcodeAfterIndexPrefix(bus.memory, before.pc);
    const bool reads_port_c =
        opcode == 0xED && (OpcodeAfterIndexPrefix(bus.memory, before.pc, 1) & 0xC7) == 0x40;
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
      bytes += ' ';
      bytes += Hex(bus.memory[(before.pc + i) & 0xFFFF], 2);
    }

    bus.log.clear();
    reference.log.clear();
    bus.instruction_start = ours.cycles();
    if (event == Event::kNmi) ours.triggerNmi();
    ours.setInterruptLine(event == Event::kInterrupt);
    do {
      ours.step();
    } while (ours.registers().index_prefix != 0);
    ours.setInterruptLine(false);
    const int our_t_states = static_cast<int>(ours.cycles() - bus.instruction_start);

    int reference_t_states = 0;
    if (event == Event::kNmi) reference_t_states = reference.nmi();
    if (event == Event::kInterrupt) reference_t_states = reference.interrupt();
    const bool ran_instruction = reference_t_states == 0;
    if (ran_instruction) {
      reference_t_states = reference.step();
      if (!halted) coverage.addInstruction(bus.memory, before.pc);
    } else {
      event == Event::kNmi ? ++coverage.nmis : ++coverage.interrupts_by_mode[before.interrupt_mode];
      if (halted) ++coverage.halts_ended;
    }

    const Z80Registers ours_after = ours.registers();
    Z80Registers reference_after = reference.registers();
    if (ran_instruction && (opcode == 0x37 || opcode == 0x3F)) {
      // SCF and CCF: z80ex takes bits 3 and 5 from A alone; openMSX's MSX1
      // Z80 (whose flags a test cartridge read back) from F and A together.
      // The other bits are compared; the two are checked here and then
      // handed to z80ex.
      const std::uint8_t expected = (before.af | before.af >> 8) & 0x28;
      if ((ours_after.af & 0x28) == expected &&
          ((ours_after.af ^ reference_after.af) & ~0x28) == 0) {
        reference_after.af = ours_after.af;
        reference.setAf(ours_after.af);
      }
    }
    if (ran_instruction && reads_port_c) {
      // IN r,(C): z80ex sets WZ from BC after the read lands in B or C; the
      // chip from BC as it was (openMSX too: a test cartridge saw it through
      // BIT n,(HL)). WZ shows nowhere yet; z80ex is given ours.
      reference.setWz(ours_after.wz, before.pc ^ 0x8000);
    }
    bool same = SameRegisters(ours_after, reference_after) && our_t_states == reference_t_states;
    if (event == Event::kNmi) {
      // z80ex gives the NMI's two writes T-states 4 after the cycles they
      // fall in (past the NMI's own 11): their order and values are compared.
      for (BusAccess& access : reference.log) access.t_state = 0;
      for (BusAccess& access : bus.log) access.t_state = 0;
    }
    if (ran_instruction && opcode == 0xE3 && reference.log.size() == 2) {
      // z80ex writes (SP) before (SP+1); the chip writes the high byte first,
      // in the cycle after its read of (SP+1) (openMSX's notes on the
      // instruction's machine cycles find the same).
      std::swap(reference.log[0].address, reference.log[1].address);
      std::swap(reference.log[0].value, reference.log[1].value);
    }
    same = same && bus.log == reference.log;
    if (!same) {
      bytes += "  (the instruction before:" + previous + "; WZ last set by:" + last_wz_change + ")";
      ADD_FAILURE() << "stream seed " << seed << " (wait " << m1_wait_states << "), instruction "
                    << count
                    << (event == Event::kNmi         ? " with NMI"
                        : event == Event::kInterrupt ? " with interrupt, bus " + Hex(data_bus, 2)
                                                     : "")
                    << "\n  bytes at PC:" << bytes << "\n  before:    " << Describe(before)
                    << " WZ=" << Hex(before.wz, 4) << "\n  ours:      " << Describe(ours_after)
                    << " T=" << our_t_states << "\n  z80ex:     " << Describe(reference_after)
                    << " T=" << reference_t_states << "\n  ours log: " << Describe(bus.log)
                    << "\n  z80ex log:" << Describe(reference.log);
      return {count, false};
    }
    previous = bytes;
    same_address = ours_after.pc == before.pc ? same_address + 1 : 0;
    if (same_address == 32) return {count + 1, true};
    if (!ran_instruction) previous += " interrupted";
    if (ours_after.wz != before.wz) last_wz_change = previous;
  }
  return {length, true};
}

TEST(Z80Reference, RandomStreamsAgreeWithZ80ex) {
  const std::uint64_t total = InstructionCount();
  std::uint64_t compared = 0;
  int failures = 0;
  Coverage coverage;
  for (std::uint64_t stream = 0; compared < total && failures < 10; ++stream) {
    const int length =
        static_cast<int>(std::min<std::uint64_t>(kInstructionsPerStream, total - compared));
    const StreamResult result =
        RunStream(0x5EED0000 + stream, static_cast<int>(stream & 1), length, coverage);
    compared += result.compared;
    if (!result.agreed) ++failures;
  }
  std::cout << "z80 reference: " << compared << " random instructions agreed with z80ex, with "
            << coverage.interrupts_by_mode[0] << ", " << coverage.interrupts_by_mode[1] << " and "
            << coverage.interrupts_by_mode[2] << " interrupts in modes 0, 1 and 2, "
            << coverage.nmis << " NMIs and " << coverage.halts_ended << " HALTs ended by them\n";

  if (total < kDefaultInstructions) return;
  // The streams reached every opcode of every table, and every kind of interrupt.
  const char* names[] = {"unprefixed", "CB", "ED", "DD", "FD", "DDCB", "FDCB"};
  for (int table = 0; table < Coverage::kTables; ++table) {
    EXPECT_TRUE(coverage.opcodes[table].all())
        << names[table] << " opcodes not reached: " << 256 - coverage.opcodes[table].count()
        << Missing(coverage.opcodes[table]);
  }
  for (int mode = 0; mode < 3; ++mode) EXPECT_GT(coverage.interrupts_by_mode[mode], 0) << mode;
  EXPECT_GT(coverage.nmis, 0);
  EXPECT_GT(coverage.halts_ended, 0);
}

}  // namespace
}  // namespace duvo::testing
