#include "msx/machine/motherboard.h"

#include <algorithm>

namespace duvo::msx {

namespace {

// What an empty page reads.
constexpr std::array<std::uint8_t, 0x4000> kEmptyPage = [] {
  std::array<std::uint8_t, 0x4000> page{};
  page.fill(0xFF);
  return page;
}();

constexpr int kCartridgeSlot = 1;
constexpr int kRamSlot = 3;

// The processor's clock has one wait state in each M1 cycle on the MSX.
constexpr int kM1WaitStates = 1;

}  // namespace

Motherboard::Motherboard(const std::uint8_t* main_rom, const std::uint8_t* logo_rom,
                         const KeyboardMatrix& keyboard, std::span<const std::uint8_t> cartridge,
                         std::optional<Mapper> mapper, int sample_rate)
    : main_rom_(main_rom),
      logo_rom_(logo_rom),
      ppi_(keyboard),
      sound_(sample_rate),
      cpu_(*this, kM1WaitStates) {
  ram_.fill(0xFF);
  if (!cartridge.empty()) {
    cartridge_.emplace(cartridge, mapper);
    if (Scc* scc = cartridge_->scc()) sound_.attach(*scc);
  }
  ppi_.reset();
  selectSlots(ppi_.slotSelect());
}

void Motherboard::selectSlots(std::uint8_t slots) {
  for (int page = 0; page < 4; ++page) {
    const int slot = (slots >> (2 * page)) & 3;
    const auto index = static_cast<std::size_t>(page);
    write_pages_[index] = nullptr;
    cartridge_pages_[index] = false;
    switch (slot) {
      case 0:
        read_pages_[index] = page < 2    ? main_rom_ + page * 0x4000
                             : page == 2 ? logo_rom_
                                         : kEmptyPage.data();
        break;
      case kCartridgeSlot:
        cartridge_pages_[index] = cartridge_.has_value();
        read_pages_[index] = cartridge_ ? nullptr : kEmptyPage.data();
        break;
      case kRamSlot:
        read_pages_[index] = write_pages_[index] = ram_.data() + page * 0x4000;
        break;
      default:
        read_pages_[index] = kEmptyPage.data();
        break;
    }
  }
}

void Motherboard::runUntil(std::uint64_t cycle) {
  while (cpu_.cycles() < cycle) {
    // The processor samples /INT at the start of an instruction's last
    // T-state: the first instruction to see the frame interrupt is the one
    // that ends after the line's rise, and it sees the line as it was one
    // T-state before its end.
    cpu_.run(std::min(cycle, video_.nextInterruptCycle() + 1));
    video_.runUntil(cpu_.cycles() - 1);
    cpu_.setInterruptLine(video_.interruptLine());
    video_.runUntil(cpu_.cycles());
    sound_.renderUntil(cpu_.cycles());
  }
}

std::uint8_t Motherboard::in(std::uint16_t port) {
  switch (port & 0xFF) {
    case 0x98:
      return video_.readData(cpu_.cycles());
    case 0x99: {
      const std::uint8_t status = video_.readStatus(cpu_.cycles());
      cpu_.setInterruptLine(video_.interruptLine());
      return status;
    }
    case 0xA2:
      return sound_.psg().readData(cpu_.cycles());
    case 0xA8:
    case 0xA9:
    case 0xAA:
    case 0xAB:
      return ppi_.read(port & 3);
    default:
      return 0xFF;
  }
}

void Motherboard::out(std::uint16_t port, std::uint8_t value) {
  switch (port & 0xFF) {
    case 0x98:
      video_.writeData(cpu_.cycles(), value);
      return;
    case 0x99:
      video_.writeControl(cpu_.cycles(), value);
      cpu_.setInterruptLine(video_.interruptLine());
      return;
    case 0xA0:
      sound_.psg().writeAddress(cpu_.cycles(), value);
      return;
    case 0xA1:
      sound_.psg().writeData(cpu_.cycles(), value);
      return;
    case 0xA8:
    case 0xA9:
    case 0xAA:
    case 0xAB:
      writePpi(port & 3, value);
      return;
    default:
      return;
  }
}

void Motherboard::writePpi(int port, std::uint8_t value) {
  ppi_.write(port, value);
  selectSlots(ppi_.slotSelect());
  sound_.setKeyClick(cpu_.cycles(), ppi_.keyClick());
}

}  // namespace duvo::msx
