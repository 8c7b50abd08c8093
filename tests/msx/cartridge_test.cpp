// Cartridges from ROM bytes made here: plain ROMs placed by their header,
// the mappers' bank switching and SCC, the guess of the mapper, refusals.
#include "msx/cartridge/cartridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "msx/cartridge/cartridge_error.h"
#include "tests/msx/unreadable_bytes.h"

namespace duvo::msx {
namespace {

constexpr std::size_t kBlock = 8 * 1024;

// A ROM of 8 KB blocks, each filled with 41h plus its number.
std::vector<std::uint8_t> blocksRom(std::size_t blocks) {
  std::vector<std::uint8_t> rom;
  for (std::size_t b = 0; b < blocks; ++b) {
    rom.insert(rom.end(), kBlock, static_cast<std::uint8_t>(0x41 + b));
  }
  return rom;
}

void putHeader(std::vector<std::uint8_t>& rom, std::size_t offset, int init, int text = 0) {
  rom[offset] = 'A';
  rom[offset + 1] = 'B';
  rom[offset + 2] = static_cast<std::uint8_t>(init);
  rom[offset + 3] = static_cast<std::uint8_t>(init >> 8);
  rom[offset + 8] = static_cast<std::uint8_t>(text);
  rom[offset + 9] = static_cast<std::uint8_t>(text >> 8);
}

// What each 8 KB page of the slot shows, read away from the header.
std::string pageMap(const Cartridge& cartridge) {
  std::string map;
  for (int page = 0; page < 8; ++page) {
    const std::uint8_t byte = cartridge.read(static_cast<std::uint16_t>(page * 0x2000 + 0x100));
    map += byte == 0xFF ? "-" : std::string(1, static_cast<char>('0' + (byte - 0x41)));
  }
  return map;
}

struct PlacementCase {
  std::string name;
  std::size_t blocks;
  std::size_t headerOffset;  // where "AB" is; past the end for none
  int init;
  int text;
  std::string pages;  // block shown in 0000h, 2000h, ... E000h; - reads FFh
};

TEST(CartridgePlain, IsPlacedByItsHeaderAsTheReferenceMachinePlacesIt) {
  // Each row as the reference machine showed it.
  const std::vector<PlacementCase> cases = {
      {"8K init 4010h", 1, 0, 0x4010, 0, "00000000"},
      {"8K init 8010h", 1, 0, 0x8010, 0, "00000000"},
      {"8K BASIC text at 8010h", 1, 0, 0, 0x8010, "----00--"},
      {"16K init 4010h", 2, 0, 0x4010, 0, "01010101"},
      {"16K init 8010h", 2, 0, 0x8010, 0, "01010101"},
      {"16K BASIC text at 8010h", 2, 0, 0, 0x8010, "----01--"},
      {"16K BASIC text at 4010h", 2, 0, 0, 0x4010, "01010101"},
      {"32K header first", 4, 0, 0x4010, 0, "23012301"},
      {"32K header first, init 8010h", 4, 0, 0x8010, 0, "23012301"},
      {"32K header second", 4, 0x4000, 0x4010, 0, "01230123"},
      {"48K header first", 6, 0, 0x4010, 0, "45012345"},
      {"48K header second", 6, 0x4000, 0x4010, 0, "01234545"},
      {"64K header second", 8, 0x4000, 0x4010, 0, "01234567"},
      {"64K header third", 8, 0x8000, 0x8010, 0, "01234567"},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> rom = blocksRom(c.blocks);
    putHeader(rom, c.headerOffset, c.init, c.text);
    const Cartridge cartridge(rom);
    EXPECT_EQ(cartridge.mapper(), Mapper::Plain);
    EXPECT_EQ(pageMap(cartridge), c.pages);
    // Writes change nothing.
    Cartridge writable(rom);
    for (int address = 0; address < 0x10000; address += 0x7F) {
      writable.write(0, static_cast<std::uint16_t>(address), 0x03);
    }
    EXPECT_EQ(pageMap(writable), c.pages);
  }
}

struct SwitchCase {
  Mapper mapper;
  std::vector<std::pair<int, int>> writes;  // address, value
  std::string pagesBefore;
  std::string pagesAfter;
};

TEST(CartridgeMappers, SwitchTheirBanksAsTheReferenceMachinesDo) {
  // A 128 KB ROM: 16 banks of 8 KB. Bank numbers past the ROM wrap, except
  // Konami's, which keeps five bits and reads FFh past the end.
  const std::vector<SwitchCase> cases = {
      {Mapper::Ascii8,
       {{0x67FF, 1}, {0x6FFF, 2}, {0x77FF, 3}, {0x7FFF, 4}},
       "--0000--",
       "--1234--"},
      {Mapper::Ascii8,
       {{0x6000, 5}, {0x6800, 0x16}, {0x5000, 9}, {0x8000, 9}},
       "--0000--",
       "--5600--"},
      {Mapper::Ascii16, {{0x67FF, 1}, {0x77FF, 2}}, "--0101--", "--2345--"},
      {Mapper::Ascii16, {{0x6800, 3}, {0x7800, 3}, {0x7000, 0x1F}}, "--0101--", "--01ef--"},
      {Mapper::Konami, {{0x7FFF, 5}, {0x9FFF, 6}, {0xBFFF, 7}}, "--0123--", "--0567--"},
      {Mapper::Konami,
       {{0x4000, 9}, {0x5FFF, 9}, {0x6000, 0x23}, {0x8000, 0x10}},
       "--0123--",
       "--03-3--"},
      {Mapper::KonamiScc,
       {{0x57FF, 4}, {0x77FF, 5}, {0x97FF, 6}, {0xB7FF, 7}},
       "--0123--",
       "--4567--"},
      {Mapper::KonamiScc,
       {{0x5800, 9}, {0x7800, 9}, {0x9800, 9}, {0xB800, 9}, {0x7000, 0x13}},
       "--0123--",
       "--0323--"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(std::string(mapperName(c.mapper)) + " then " + c.pagesAfter);
    std::vector<std::uint8_t> rom = blocksRom(16);
    putHeader(rom, 0, 0x4010);
    Cartridge cartridge(rom, c.mapper);
    EXPECT_EQ(pageMap(cartridge), c.pagesBefore);
    for (auto [address, value] : c.writes) {
      cartridge.write(0, static_cast<std::uint16_t>(address), static_cast<std::uint8_t>(value));
    }
    std::string after = pageMap(cartridge);
    for (char& ch : after) {
      ch = ch >= '0' + 10 && ch != '-' ? static_cast<char>('a' + (ch - '0' - 10)) : ch;
    }
    EXPECT_EQ(after, c.pagesAfter);
  }
}

TEST(CartridgeMappers, KonamiSccShowsItsSoundChipAt9800hWhileBank3Holds3Fh) {
  std::vector<std::uint8_t> rom = blocksRom(16);
  putHeader(rom, 0, 0x4010);
  Cartridge cartridge(rom, Mapper::KonamiScc);
  ASSERT_NE(cartridge.scc(), nullptr);
  cartridge.write(0, 0x9800, 0x12);  // not shown yet: ignored
  EXPECT_EQ(cartridge.read(0x9800), 0x43);
  cartridge.write(0, 0x9000, 0x3F);
  EXPECT_EQ(cartridge.read(0x8000), 0x41 + 15);  // bank 3Fh wraps to 15 below 9800h
  EXPECT_EQ(cartridge.read(0x97FF), 0x41 + 15);
  EXPECT_EQ(cartridge.read(0x9800), 0x00);
  cartridge.write(0, 0x9800, 0x12);
  cartridge.write(0, 0x9F7F, 0x34);  // 9800h-98FFh repeat up to 9FFFh
  EXPECT_EQ(cartridge.read(0x9800), 0x12);
  EXPECT_EQ(cartridge.read(0x9900), 0x12);
  EXPECT_EQ(cartridge.read(0x987F), 0x34);
  EXPECT_EQ(cartridge.read(0x9880), 0xFF);
  EXPECT_EQ(cartridge.scc()->read(0x7F), 0x34);
  cartridge.write(0, 0x9000, 0x02);
  EXPECT_EQ(cartridge.read(0x9800), 0x43);
  EXPECT_EQ(Cartridge(rom, Mapper::Konami).scc(), nullptr);
}

// ld (nnnn),a for each address, in bank 0 of a 128 KB ROM.
std::vector<std::uint8_t> codeRom(std::size_t kilobytes, const std::vector<int>& addresses) {
  std::vector<std::uint8_t> rom(kilobytes * 1024, 0xFF);
  putHeader(rom, 0, 0x4010);
  std::size_t at = 0x10;
  for (int address : addresses) {
    rom[at++] = 0x32;
    rom[at++] = static_cast<std::uint8_t>(address);
    rom[at++] = static_cast<std::uint8_t>(address >> 8);
  }
  return rom;
}

TEST(CartridgeGuess, ChoosesTheMapperTheReferenceMachineChoosesForTheSameCode) {
  struct Case {
    std::size_t kilobytes;
    std::vector<int> addresses;
    Mapper expected;
  };
  const std::vector<Case> cases = {
      {128, {0x5000, 0x7000, 0x9000, 0xB000}, Mapper::KonamiScc},
      {128, {0x9000}, Mapper::KonamiScc},
      {128, {0x6000, 0x8000, 0xA000}, Mapper::Konami},
      {128, {0x4000, 0x8000, 0xA000}, Mapper::Konami},
      {128, {0x6000, 0x6800, 0x7000, 0x7800}, Mapper::Ascii8},
      {128, {0x6800, 0x7800}, Mapper::Ascii8},
      {128, {0x6000, 0x7000}, Mapper::Ascii16},
      {128, {0x77FF}, Mapper::Ascii16},
      {128, {0x6000}, Mapper::Konami},
      {128, {0x7000}, Mapper::KonamiScc},
      {128, {0x6000, 0x6000, 0x7000, 0x7000, 0x7800}, Mapper::Ascii16},
      {128, {0x8000, 0x9000}, Mapper::KonamiScc},
      {128, {0x8000, 0x6800}, Mapper::Konami},
      {128, {0x6000, 0x6800}, Mapper::Konami},
      {128, {0x7000, 0x7800}, Mapper::KonamiScc},
      {128, {0x6800, 0x77FF}, Mapper::Ascii16},
      {128, {0x8000, 0x77FF}, Mapper::Konami},
      {128, {0x7000, 0x7000, 0x7000, 0x6800, 0x6800}, Mapper::Ascii8},
      {128, {0x6000, 0x6000, 0x6000, 0x9000, 0x9000}, Mapper::Konami},
      {128, {0x6000, 0x7000, 0x6800}, Mapper::Ascii16},
      {256, {0x6000, 0x7000}, Mapper::Ascii16},
      {64, {0x6000, 0x7000}, Mapper::Ascii16},
      {64, {0x5000, 0x7000, 0x9000}, Mapper::KonamiScc},
      {32, {0x6000, 0x7000}, Mapper::Plain},
      {48, {0x5000, 0x9000}, Mapper::Plain},
  };
  for (const Case& c : cases) {
    std::string trace = std::to_string(c.kilobytes) + " KB writing";
    for (int address : c.addresses) {
      trace += ' ';
      trace += std::to_string(address);
    }
    SCOPED_TRACE(trace);
    const std::vector<std::uint8_t> rom = codeRom(c.kilobytes, c.addresses);
    EXPECT_EQ(guessMapper(rom), c.expected);
    EXPECT_EQ(Cartridge(rom).mapper(), c.expected);
  }
  // A 64 KB ROM is plain unless its first bank holds the header.
  std::vector<std::uint8_t> plain64 = codeRom(64, {0x6000, 0x7000});
  plain64[0] = 0;
  putHeader(plain64, 0x4000, 0x4010);
  EXPECT_EQ(guessMapper(plain64), Mapper::Plain);
  // The caller's choice wins over the guess.
  EXPECT_EQ(Cartridge(codeRom(128, {0x6000, 0x7000}), Mapper::Konami).mapper(), Mapper::Konami);
}

TEST(CartridgeRefusal, RefusesWhatIsNoCartridgeAndSaysWhy) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> rom;
    std::optional<Mapper> mapper;
    std::string reason;  // a part of the message
  };
  std::vector<std::uint8_t> headerless = blocksRom(4);
  std::vector<std::uint8_t> odd = blocksRom(3);
  putHeader(odd, 0, 0x4010);
  std::vector<std::uint8_t> huge(kMaxRomSize + 1, 0);
  putHeader(huge, 0, 0x4010);
  std::vector<std::uint8_t> ragged = codeRom(128, {0x6000, 0x7000});
  ragged.resize(100 * 1024 + 5);
  std::vector<std::uint8_t> tooBigForPlain = codeRom(128, {});
  const std::vector<Case> cases = {
      {"empty", {}, {}, "empty"},
      {"no header", headerless, {}, "No cartridge header"},
      {"header past a page start",
       [] {
         std::vector<std::uint8_t> rom = blocksRom(2);
         rom[0x100] = 'A';
         rom[0x101] = 'B';
         return rom;
       }(),
       {},
       "No cartridge header"},
      {"24 KB", odd, {}, "24 KB"},
      {"over the largest mapper", huge, {}, "larger than"},
      {"not whole banks", ragged, {}, "8 KB banks"},
      {"128 KB as plain", tooBigForPlain, Mapper::Plain, "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const Cartridge cartridge(c.rom, c.mapper);
      ADD_FAILURE() << "accepted as " << mapperName(cartridge.mapper());
    } catch (const CartridgeError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
}

// More bytes than any cartridge holds are refused by their count, before a
// byte of them is read or copied (reading these would fault).
TEST(CartridgeSafety, TooManyBytesAreRefusedUnread) {
  const test::UnreadableBytes bytes(kMaxRomSize + 1);
  EXPECT_THROW(Cartridge cartridge(bytes.bytes()), CartridgeError);
  EXPECT_THROW(Cartridge cartridge(bytes.bytes(), Mapper::Ascii16), CartridgeError);
}

TEST(CartridgeSafety, ReadsOnlyItsOwnBytesWhateverIsWritten) {
  std::mt19937 random(20);
  for (Mapper mapper :
       {Mapper::Plain, Mapper::Ascii8, Mapper::Ascii16, Mapper::Konami, Mapper::KonamiScc}) {
    for (std::size_t blocks : {2u, 6u, 8u, 24u}) {
      if (mapper == Mapper::Plain && blocks == 24) {
        continue;
      }
      SCOPED_TRACE(std::string(mapperName(mapper)) + " " + std::to_string(blocks) + " blocks");
      std::vector<std::uint8_t> rom = blocksRom(blocks);
      putHeader(rom, 0, 0x4010);
      Cartridge cartridge(rom, mapper);
      for (int i = 0; i < 20000; ++i) {
        const auto address = static_cast<std::uint16_t>(random());
        cartridge.write(static_cast<std::uint64_t>(i) * 100, address,
                        static_cast<std::uint8_t>(random()));
        const std::uint16_t at = static_cast<std::uint16_t>(random()) | 0x100;
        const std::uint8_t byte = cartridge.read(at);
        const bool sccArea = mapper == Mapper::KonamiScc && at >= 0x9800 && at < 0xA000;
        if (!sccArea) {
          ASSERT_TRUE(byte == 0xFF || (byte >= 0x41 && byte < 0x41 + blocks))
              << "read " << int{byte} << " at " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace duvo::msx
