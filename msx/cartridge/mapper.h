// The kinds of cartridge the machine runs, and the guess of which one a ROM
// file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace duvo::msx {

enum class Mapper : std::uint8_t {
  Plain,      // 8 to 64 KB without a mapper
  Ascii8,     // four 8 KB banks, registers at 6000h-7FFFh
  Ascii16,    // two 16 KB banks, registers at 6000h-67FFh and 7000h-77FFh
  Konami,     // four 8 KB banks, the first fixed, registers at 6000h-BFFFh
  KonamiScc,  // four 8 KB banks, registers at 5000h, 7000h, 9000h, B000h; the SCC
};

std::string_view mapperName(Mapper mapper);

// The largest ROM any mapper takes: 256 banks of 16 KB. A caller reading a
// cartridge file reads at most kMaxRomSize + 1 bytes of it: the one byte
// more tells that the file is too large, which the engine then refuses
// before copying anything, so that no file is ever read or held whole.
inline constexpr std::size_t kMaxRomSize = 4 * 1024 * 1024;

// The mapper a ROM most likely needs: plain below 64 KB, and at 64 KB unless
// its header starts the first bank; else the mapper whose bank registers its
// code writes most (counting ld (nnnn),a), Konami when it writes none. Does
// not check that the ROM is a cartridge.
Mapper guessMapper(std::span<const std::uint8_t> rom);

}  // namespace duvo::msx
