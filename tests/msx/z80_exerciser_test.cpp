// The exerciser (tests/msx/z80_exerciser.asm, assembled with pasmo) on the
// Z80 and on z80ex, as an MSX cartridge in a machine with ROM below C000h,
// RAM above and nothing at the ports: every test's CRC, the T-states of the
// whole run and the registers at its end must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "msx/z80/z80.h"
#include "tests/msx/z80_reference.h"
#include "tests/msx/z80_test_bus.h"
#include "tests/support/file_contents.h"

namespace duvo::testing {
namespace {

constexpr std::uint16_t kCartridge = 0x4000;
constexpr std::uint16_t kFinished = 0x4010;  // the loop it ends in
constexpr std::uint16_t kTestTable = 0x4012;
constexpr std::uint16_t kTestCount = 0xDFF0;
constexpr std::uint16_t kDone = 0xDFFF;
constexpr std::uint16_t kResults = 0xE000;
constexpr std::uint64_t kCycleLimit = 2'000'000'000;

template <class Memory>
std::uint16_t Word(const Memory& memory, std::uint16_t address) {
  return memory[address] | memory[static_cast<std::uint16_t>(address + 1)] << 8;
}
template <class Memory>
std::uint32_t Crc(const Memory& memory, int test) {
  const std::uint16_t at = kResults + 4 * test;
  return Word(memory, at) | static_cast<std::uint32_t>(Word(memory, at + 2)) << 16;
}

TEST(Z80Exerciser, EveryTestsCrcAgreesWithZ80ex) {
  const std::string rom = FileContents(DUVO_Z80_EXERCISER);
  ASSERT_EQ(rom.size(), 0x4000u) << DUVO_Z80_EXERCISER;

  TestBus bus;
  bus.read_only_below = 0xC000;
  bus.fixed_port_value = 0xFF;
  for (std::size_t i = 0; i < rom.size(); ++i) bus.memory[kCartridge + i] = rom[i];
  msx::Z80<TestBus> ours(bus, 1);
  ReferenceZ80 reference(1);
  reference.read_only_below = 0xC000;
  reference.fixed_port_value = 0xFF;
  reference.memory = bus.memory;
  msx::Z80Registers start;
  start.pc = Word(bus.memory, kCartridge + 2);
  start.sp = 0xF000;
  ours.registers() = start;
  reference.setRegisters(start);

  while (ours.registers().pc != kFinished && ours.cycles() < kCycleLimit) {
    ours.step();
    bus.log.clear();
  }
  std::uint64_t reference_cycles = 0;
  while (reference.registers().pc != kFinished && reference_cycles < kCycleLimit) {
    reference_cycles += reference.step();
    reference.log.clear();
  }
  ASSERT_EQ(bus.memory[kDone], 0x55) << "ours did not finish";
  ASSERT_EQ(reference.memory[kDone], 0x55) << "z80ex did not finish";

  const int tests = Word(bus.memory, kTestCount);
  EXPECT_EQ(tests, Word(reference.memory, kTestCount));
  EXPECT_GT(tests, 500);
  int differing = 0;
  int compared = 0;
  for (int test = 0; test < tests; ++test) {
    const std::uint16_t entry = Word(bus.memory, kTestTable) + 6 * test;
    // Kind bit 7 marks the tests of the points where z80ex departs from the
    // chip (SCF and CCF with their bits 5 and 3, WZ after IN B,(C) and IN
    // C,(C)); like every other test, they gave openMSX 18's CRCs.
    if (bus.memory[entry + 5] & 0x80) continue;
    ++compared;
    if (Crc(bus.memory, test) == Crc(reference.memory, test)) continue;
    std::string bytes;
    for (int i = 1; i <= bus.memory[entry]; ++i) {
      bytes += ' ';
      bytes += std::to_string(bus.memory[entry + i]);
    }
    ADD_FAILURE() << "test " << test << " (bytes" << bytes << ", kind "
                  << int(bus.memory[entry + 5]) << "): CRC " << std::hex << Crc(bus.memory, test)
                  << ", z80ex " << Crc(reference.memory, test);
    if (++differing == 20) break;
  }
  EXPECT_EQ(ours.cycles(), reference_cycles);
  const msx::Z80Registers ours_end = ours.registers(), reference_end = reference.registers();
  EXPECT_EQ(ours_end.af, reference_end.af);
  EXPECT_EQ(ours_end.bc, reference_end.bc);
  EXPECT_EQ(ours_end.hl, reference_end.hl);
  EXPECT_EQ(ours_end.ix, reference_end.ix);
  EXPECT_EQ(ours_end.r, reference_end.r);
  std::cout << "z80 exerciser: " << compared << " of " << tests << " tests compared, "
            << ours.cycles() << " T-states\n";
}

}  // namespace
}  // namespace duvo::testing
