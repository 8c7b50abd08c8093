// The chips of the MSX1 machine wired together, and the Z80's bus between
// them: the slots, the I/O ports and the interrupt line. One motherboard
// lives from one power-on (or reset) to the next; MsxMachine around it
// holds what outlives that.
//
// Slots, each 16 KB page (0000h, 4000h, 8000h, C000h) picked by two bits of
// the primary slot register (the PPI's port A), no slot expanded:
//   slot 0  the main BIOS ROM at 0000h-7FFFh, the logo ROM at 8000h-BFFFh
//   slot 1  the cartridge, if any
//   slot 2  empty
//   slot 3  64 KB of RAM
// An empty place reads FFh and ignores writes.
//
// I/O ports (the low byte of the address): 98h-99h the video chip, A0h-A1h
// the sound chip's address and data (written), A2h its data (read), A8h-ABh
// the PPI. Every other port reads FFh.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "msx/cartridge/cartridge.h"
#include "msx/cartridge/mapper.h"
#include "msx/machine/keyboard_matrix.h"
#include "msx/machine/ppi.h"
#include "msx/sound/sound_mixer.h"
#include "msx/video/video_chip.h"
#include "msx/z80/z80.h"

namespace duvo::msx {

inline constexpr std::size_t kMainRomSize = 0x8000;
inline constexpr std::size_t kLogoRomSize = 0x4000;
inline constexpr std::size_t kRamSize = 0x10000;
using MainRam = std::array<std::uint8_t, kRamSize>;

class Motherboard {
 public:
  // The ROMs are read in place and must outlive the motherboard; so must
  // the keyboard. Throws CartridgeError when the cartridge's bytes (if not
  // empty) are not a cartridge.
  Motherboard(const std::uint8_t* main_rom, const std::uint8_t* logo_rom,
              const KeyboardMatrix& keyboard, std::span<const std::uint8_t> cartridge,
              std::optional<Mapper> mapper, int sample_rate);
  Motherboard(const Motherboard&) = delete;
  Motherboard& operator=(const Motherboard&) = delete;

  // Runs the processor and the chips up to the T-state `cycle` (the
  // processor may end its last instruction a little after it).
  void runUntil(std::uint64_t cycle);
  std::uint64_t cycle() const { return cpu_.cycles(); }

  const VideoChip& video() const { return video_; }
  SoundMixer& sound() { return sound_; }
  const Ppi& ppi() const { return ppi_; }
  MainRam& ram() { return ram_; }
  const MainRam& ram() const { return ram_; }
  const Cartridge* cartridge() const { return cartridge_ ? &*cartridge_ : nullptr; }

  // The Z80's bus.
  std::uint8_t read(std::uint16_t address) {
    const std::uint8_t* page = read_pages_[address >> 14];
    if (page != nullptr) [[likely]] {
      return page[address & 0x3FFF];
    }
    return cartridge_->read(address);
  }
  void write(std::uint16_t address, std::uint8_t value) {
    std::uint8_t* page = write_pages_[address >> 14];
    if (page != nullptr) [[likely]] {
      page[address & 0x3FFF] = value;
    } else if (cartridge_pages_[address >> 14]) {
      cartridge_->write(cpu_.cycles(), address, value);
    }
  }
  std::uint8_t in(std::uint16_t port);
  void out(std::uint16_t port, std::uint8_t value);
  // The data bus in an interrupt acknowledge: nothing drives it.
  std::uint8_t acknowledgeInterrupt() { return 0xFF; }

 private:
  void selectSlots(std::uint8_t slots);
  void writePpi(int port, std::uint8_t value);

  const std::uint8_t* main_rom_;
  const std::uint8_t* logo_rom_;
  MainRam ram_;
  std::optional<Cartridge> cartridge_;
  Ppi ppi_;
  VideoChip video_;
  SoundMixer sound_;
  Z80<Motherboard> cpu_;

  // Per page, where reads and writes go: a pointer into memory, or nullptr
  // for the cartridge (reads) or nowhere (writes) unless cartridge_pages_.
  std::array<const std::uint8_t*, 4> read_pages_{};
  std::array<std::uint8_t*, 4> write_pages_{};
  std::array<bool, 4> cartridge_pages_{};
};

}  // namespace duvo::msx
