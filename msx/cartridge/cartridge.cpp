#include "msx/cartridge/cartridge.h"

#include <string>

#include "msx/cartridge/cartridge_error.h"

namespace duvo::msx {

namespace {

constexpr std::size_t kBlock = 8 * 1024;
constexpr std::size_t kPage = 16 * 1024;

// What an empty page or a bank past the ROM's end reads.
const std::array<std::uint8_t, kBlock> kUnmapped = [] {
  std::array<std::uint8_t, kBlock> page{};
  page.fill(0xFF);
  return page;
}();

bool hasHeader(std::span<const std::uint8_t> rom, std::size_t offset) {
  return offset + 1 < rom.size() && rom[offset] == 'A' && rom[offset + 1] == 'B';
}

std::string kilobytes(std::size_t bytes) {
  return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KB"
                           : std::to_string(bytes) + " bytes";
}

}  // namespace

void refuseTooLargeRom(std::size_t size) {
  if (size > kMaxRomSize) {
    throw CartridgeError("The file is larger than " + kilobytes(kMaxRomSize) +
                         ", more than any cartridge holds.");
  }
}

Cartridge::Cartridge(std::span<const std::uint8_t> rom, std::optional<Mapper> mapper) {
  if (rom.empty()) {
    throw CartridgeError("The file is empty.");
  }
  refuseTooLargeRom(rom.size());
  bool header = false;
  for (std::size_t offset = 0; offset < rom.size(); offset += kPage) {
    header = header || hasHeader(rom, offset);
  }
  if (!header) {
    throw CartridgeError("No cartridge header (\"AB\") starts any 16 KB page of the file.");
  }
  mapper_ = mapper.value_or(guessMapper(rom));
  const std::size_t size = rom.size();
  if (mapper_ == Mapper::Plain) {
    if (size != 8 * 1024 && size != 16 * 1024 && size != 32 * 1024 && size != 48 * 1024 &&
        size != 64 * 1024) {
      throw CartridgeError("A plain cartridge of " + kilobytes(size) +
                           " does not exist: they hold 8, 16, 32, 48 or 64 KB.");
    }
  } else if (size % kBlock != 0) {
    throw CartridgeError("A " + std::string(mapperName(mapper_)) + " cartridge of " +
                         kilobytes(size) + " does not exist: they hold whole 8 KB banks.");
  }
  rom_.assign(rom.begin(), rom.end());
  blocks_ = size / kBlock;
  std::size_t rounded = 1;
  while (rounded < blocks_) {
    rounded *= 2;
  }
  pages_.fill(kUnmapped.data());
  switch (mapper_) {
    case Mapper::Plain:
      placePlain();
      return;
    case Mapper::Ascii8:
      bankMask_ = rounded - 1;
      break;
    case Mapper::Ascii16:
      bankMask_ = (rounded + 1) / 2 - 1;
      break;
    case Mapper::Konami:
      bankMask_ = 0x1F;
      break;  // five bits, past the ROM reads FFh
    case Mapper::KonamiScc:
      bankMask_ = rounded - 1;
      break;
  }
  // At power-on ASCII8 shows bank 0 in all four pages, ASCII16 bank 0 in
  // both halves, the Konami mappers banks 0-3.
  for (int page = 2; page < 6; ++page) {
    const bool konami = mapper_ == Mapper::Konami || mapper_ == Mapper::KonamiScc;
    selectBank(page, konami ? page - 2 : 0);
  }
}

void Cartridge::placePlain() {
  const std::size_t size = rom_.size();
  const auto block = [this](std::size_t index) { return rom_.data() + index * kBlock; };
  if (size <= kPage) {
    // A BASIC program cartridge (no init routine, its text in 8000h-BFFFh)
    // shows at 8000h-BFFFh only; the others are mirrored everywhere.
    const unsigned init = rom_[2] | rom_[3] << 8;
    const unsigned text = rom_[8] | rom_[9] << 8;
    const bool basic = hasHeader(rom_, 0) && init == 0 && text >= 0x8000 && text < 0xC000;
    for (std::size_t page = 0; page < 8; ++page) {
      if (!basic || page == 4 || page == 5) {
        pages_[page] = block(page % blocks_);
      }
    }
    return;
  }
  // 32 and 48 KB start at 4000h when the header is in their first page,
  // else at 0000h; the rest of the 64 KB mirrors them (48 KB repeating its
  // last 16 KB).
  const std::size_t start = size < 64 * 1024 && hasHeader(rom_, 0) ? 2 : 0;
  for (std::size_t page = 0; page < 8; ++page) {
    std::size_t index = (page + 8 - start) % 8;
    if (blocks_ == 4) {
      index %= 4;
    } else if (blocks_ == 6 && index >= 6) {
      index -= 2;
    }
    pages_[page] = block(index);
  }
}

void Cartridge::selectBank(int page, int bank) {
  const std::size_t masked = static_cast<std::size_t>(bank) & bankMask_;
  if (mapper_ == Mapper::Ascii16) {
    // A 16 KB bank fills both 8 KB pages of its half.
    const int first = page & ~1;
    for (int half = 0; half < 2; ++half) {
      const std::size_t index = masked * 2 + static_cast<std::size_t>(half);
      pages_[static_cast<std::size_t>(first + half)] =
          index < blocks_ ? rom_.data() + index * kBlock : kUnmapped.data();
    }
    return;
  }
  const std::uint8_t* data = masked < blocks_ ? rom_.data() + masked * kBlock : kUnmapped.data();
  if (mapper_ == Mapper::KonamiScc && page == 4) {
    // Bank register 9000h also shows the SCC at 9800h-9FFFh.
    sccPageRom_ = data;
    pages_[4] = (bank & 0x3F) == 0x3F ? nullptr : data;
    return;
  }
  pages_[static_cast<std::size_t>(page)] = data;
}

std::uint8_t Cartridge::readSccPage(std::uint16_t address) const {
  if ((address & 0x1FFF) >= 0x1800) {
    return scc_.read(static_cast<std::uint8_t>(address & 0xFF));
  }
  return sccPageRom_[address & 0x1FFF];
}

void Cartridge::write(std::uint64_t cycle, std::uint16_t address, std::uint8_t value) {
  switch (mapper_) {
    case Mapper::Plain:
      return;
    case Mapper::Ascii8:
      if (address >= 0x6000 && address < 0x8000) {
        selectBank(2 + ((address >> 11) & 3), value);
      }
      return;
    case Mapper::Ascii16:
      if (address >= 0x6000 && address < 0x6800) {
        selectBank(2, value);
      } else if (address >= 0x7000 && address < 0x7800) {
        selectBank(4, value);
      }
      return;
    case Mapper::Konami:
      if (address >= 0x6000 && address < 0xC000) {
        selectBank(address >> 13, value);
      }
      return;
    case Mapper::KonamiScc:
      if (address >= 0x9800 && address < 0xA000 && pages_[4] == nullptr) {
        scc_.write(cycle, static_cast<std::uint8_t>(address & 0xFF), value);
      } else if (address >= 0x5000 && address < 0xC000 && (address & 0x1800) == 0x1000) {
        selectBank(address >> 13, value);
      }
      return;
  }
}

}  // namespace duvo::msx
