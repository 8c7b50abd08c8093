#include "msx/cartridge/mapper.h"

#include <array>

namespace duvo::msx {

std::string_view mapperName(Mapper mapper) {
  switch (mapper) {
    case Mapper::Plain:
      return "plain ROM";
    case Mapper::Ascii8:
      return "ASCII8";
    case Mapper::Ascii16:
      return "ASCII16";
    case Mapper::Konami:
      return "Konami";
    case Mapper::KonamiScc:
      return "Konami SCC";
  }
  return "unknown";
}

Mapper guessMapper(std::span<const std::uint8_t> rom) {
  // Up to 48 KB a ROM is plain; at 64 KB too unless bank 0 holds the header
  // (then its first 16 KB are meant for 4000h, with more banks after).
  if (rom.size() < 64 * 1024 || (rom.size() == 64 * 1024 && !(rom[0] == 'A' && rom[1] == 'B'))) {
    return Mapper::Plain;
  }
  // Votes from each ld (nnnn),a to a bank register. ASCII8 loses one vote,
  // and ties go in this order, as the reference machine guesses.
  enum { kScc, kKonami, kAscii16, kAscii8 };
  std::array<int, 4> votes{};
  for (std::size_t i = 0; i + 2 < rom.size(); ++i) {
    if (rom[i] != 0x32) {
      continue;
    }
    switch (rom[i + 1] | rom[i + 2] << 8) {
      case 0x5000:
      case 0x9000:
      case 0xB000:
        ++votes[kScc];
        break;
      case 0x4000:
      case 0x8000:
      case 0xA000:
        ++votes[kKonami];
        break;
      case 0x6800:
      case 0x7800:
        ++votes[kAscii8];
        break;
      case 0x6000:
        ++votes[kKonami];
        ++votes[kAscii8];
        ++votes[kAscii16];
        break;
      case 0x7000:
        ++votes[kScc];
        ++votes[kAscii8];
        ++votes[kAscii16];
        break;
      case 0x77FF:
        ++votes[kAscii16];
        break;
    }
  }
  if (votes[kAscii8] > 0) {
    --votes[kAscii8];
  }
  constexpr std::array<Mapper, 4> kinds = {Mapper::KonamiScc, Mapper::Konami, Mapper::Ascii16,
                                           Mapper::Ascii8};
  std::size_t best = 0;
  for (std::size_t kind = 1; kind < kinds.size(); ++kind) {
    if (votes[kind] > votes[best]) {
      best = kind;
    }
  }
  // No votes at all: banks of 8 KB that start as 0-3 at 4000h, as Konami's.
  return votes[best] == 0 ? Mapper::Konami : kinds[best];
}

}  // namespace duvo::msx
