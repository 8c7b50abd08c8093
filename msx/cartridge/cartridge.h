// A cartridge made from the bytes of a ROM file, as a slot device: reads
// through a table of 8 KB pages, writes reach its mapper (and SCC). Whatever
// is written to it, it never touches memory outside its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "msx/cartridge/mapper.h"
#include "msx/sound/scc.h"

namespace duvo::msx {

// Throws CartridgeError when `size` bytes are more than any cartridge holds
// (kMaxRomSize): for whoever keeps a cartridge's bytes, before copying them.
void refuseTooLargeRom(std::size_t size);

class Cartridge {
 public:
  // Throws CartridgeError when the bytes are not a cartridge: empty, larger
  // than kMaxRomSize (checked before they are copied), no "AB" header at the
  // start of any 16 KB page, or a size no mapper takes. The mapper is
  // guessed unless given.
  explicit Cartridge(std::span<const std::uint8_t> rom, std::optional<Mapper> mapper = {});
  Cartridge(const Cartridge&) = delete;
  Cartridge& operator=(const Cartridge&) = delete;

  Mapper mapper() const { return mapper_; }

  std::uint8_t read(std::uint16_t address) const {
    const std::uint8_t* page = pages_[address >> 13];
    if (page != nullptr) [[likely]] {
      return page[address & 0x1FFF];
    }
    return readSccPage(address);
  }

  void write(std::uint64_t cycle, std::uint16_t address, std::uint8_t value);

  // The wave chip of a Konami SCC cartridge, for the mixer; else nullptr.
  Scc* scc() { return mapper_ == Mapper::KonamiScc ? &scc_ : nullptr; }

 private:
  void placePlain();
  void selectBank(int page, int bank);
  std::uint8_t readSccPage(std::uint16_t address) const;

  std::vector<std::uint8_t> rom_;
  Mapper mapper_;
  std::size_t blocks_ = 0;    // 8 KB blocks in the ROM
  std::size_t bankMask_ = 0;  // the bank numbers a register keeps
  std::array<const std::uint8_t*, 8> pages_{};
  const std::uint8_t* sccPageRom_ = nullptr;  // 8000h-97FFh while the SCC shows
  Scc scc_;
};

}  // namespace duvo::msx
