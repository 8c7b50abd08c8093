// What the machine is made from: the BIOS bytes checked, the cartridge's
// mapper guessed or given, and a file that is not a cartridge refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msx/cartridge/cartridge_error.h"
#include "tests/msx/machine/machine_fixture.h"
#include "tests/msx/openmsx/openmsx_capture.h"
#include "tests/msx/unreadable_bytes.h"

namespace duvo::msx {
namespace {

using testing::MakeMachine;

TEST(MachineCartridge, MapperIsGuessedFromTheRom) {
  const struct {
    const char* cartridge;
    Mapper mapper;
  } cases[] = {
      {"machine_plain8", Mapper::Plain},  {"machine_plain32", Mapper::Plain},
      {"machine_ascii8", Mapper::Ascii8}, {"machine_ascii16", Mapper::Ascii16},
      {"machine_konami", Mapper::Konami}, {"machine_konami_scc", Mapper::KonamiScc},
  };
  for (const auto& c : cases) {
    auto machine = MakeMachine(c.cartridge);
    if (!machine) GTEST_SKIP() << machine.error();
    EXPECT_EQ(machine->cartridgeMapper(), c.mapper) << c.cartridge;
  }
  auto without = MakeMachine("");
  if (!without) GTEST_SKIP() << without.error();
  EXPECT_FALSE(without->cartridgeMapper().has_value());
}

TEST(MachineCartridge, AGivenMapperIsUsed) {
  const auto cbios = testing::ReadCbios();
  const auto path = testing::CartridgePath("machine_ascii16");
  if (!cbios || !std::filesystem::exists(path)) GTEST_SKIP() << "C-BIOS or the cartridge missing";
  const std::vector<std::uint8_t> rom = testing::ReadFileBytes(path.string());
  MsxMachine machine(cbios->bios(), rom, Mapper::Ascii8, 44100);
  EXPECT_EQ(machine.cartridgeMapper(), Mapper::Ascii8);
  machine.runUntil(testing::Seconds(4));
  ASSERT_EQ(machine.mainRam()[0xC000], 'V');
  // The probe of 6000h's register into 4000h: ASCII8 banks of 8 KB show
  // blocks 0, 1, 2 where ASCII16's would show 0, 2, 4.
  EXPECT_EQ(machine.mainRam()[0xC120 + 1], 1);
  EXPECT_EQ(machine.mainRam()[0xC120 + 2], 2);
}

TEST(MachineCartridge, BytesThatAreNoCartridgeAreRefused) {
  const auto cbios = testing::ReadCbios();
  if (!cbios) GTEST_SKIP() << "C-BIOS is not installed";
  const std::vector<std::uint8_t> no_header(0x4000, 0);
  EXPECT_THROW(MsxMachine(cbios->bios(), no_header, std::nullopt, 44100), CartridgeError);
  std::vector<std::uint8_t> odd_size(0x4000 + 100, 0xFF);
  odd_size[0] = 'A';
  odd_size[1] = 'B';
  EXPECT_THROW(MsxMachine(cbios->bios(), odd_size, std::nullopt, 44100), CartridgeError);
  // The platform catches the engine's errors as one type.
  EXPECT_THROW(MsxMachine(cbios->bios(), no_header, std::nullopt, 44100), MachineError);
}

// The machine keeps a copy of the cartridge's bytes for its resets: more
// than any cartridge holds are refused before they are read or copied.
TEST(MachineCartridge, TooManyBytesAreRefusedUnread) {
  const std::vector<std::uint8_t> main_rom(kMainRomSize, 0xC9), logo_rom(kLogoRomSize, 0);
  const test::UnreadableBytes bytes(kMaxRomSize + 1);
  EXPECT_THROW(MsxMachine({main_rom, logo_rom}, bytes.bytes(), std::nullopt, 44100),
               CartridgeError);
}

TEST(MachineCartridge, BiosOfTheWrongSizeIsRefusedByName) {
  const std::vector<std::uint8_t> main_rom(kMainRomSize, 0xC9), logo_rom(kLogoRomSize, 0);
  const std::vector<std::uint8_t> short_rom(100, 0);
  const struct {
    MsxMachine::Bios bios;
    std::string file;
  } cases[] = {{{short_rom, logo_rom}, "cbios_main_msx1.rom"},
               {{main_rom, short_rom}, "cbios_logo_msx1.rom"},
               {{main_rom, main_rom}, "cbios_logo_msx1.rom"}};
  for (const auto& c : cases) {
    try {
      MsxMachine machine(c.bios, {}, std::nullopt, 44100);
      ADD_FAILURE() << "accepted a wrong " << c.file;
    } catch (const BiosError& error) {
      EXPECT_NE(std::string(error.what()).find(c.file), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(MsxMachine(cases[0].bios, {}, std::nullopt, 44100), MachineError);
}

}  // namespace
}  // namespace duvo::msx
