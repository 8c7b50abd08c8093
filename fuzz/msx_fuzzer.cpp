// Every input is a cartridge for the MSX machine, its mapper guessed. One
// that is refused ends there; the others run for one emulated second. A
// boot stub stands in for C-BIOS, which would show its logo for the first
// 2.5 s: it selects the cartridge in pages 1 and 2 and RAM in page 3, and
// jumps to the cartridge's start address at once. No input may fault,
// hang, or reach memory outside the machine's own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "msx/cartridge/cartridge_error.h"
#include "msx/machine/msx_machine.h"

namespace {

using duvo::msx::MsxMachine;

std::array<std::uint8_t, duvo::msx::kMainRomSize> BootStub() {
  std::array<std::uint8_t, duvo::msx::kMainRomSize> rom{};
  rom.fill(0xFF);  // RST 38h
  const std::uint8_t boot[] = {
      0xF3,              // di
      0x3E, 0x82,        // ld a, 82h: the PPI's ports A and C outputs
      0xD3, 0xAB,        // out (0ABh), a
      0x3E, 0xD4,        // ld a, 0D4h: pages 1 and 2 slot 1, page 3 slot 3
      0xD3, 0xA8,        // out (0A8h), a
      0x31, 0x00, 0xF0,  // ld sp, 0F000h
      0x2A, 0x02, 0x40,  // ld hl, (4002h)
      0xE9,              // jp (hl)
  };
  const std::uint8_t interrupt[] = {
      0xF5,        // push af
      0xDB, 0x99,  // in a, (99h)
      0xF1,        // pop af
      0xFB,        // ei
      0xC9,        // ret
  };
  std::copy(std::begin(boot), std::end(boot), rom.begin());
  std::copy(std::begin(interrupt), std::end(interrupt), rom.begin() + 0x38);
  return rom;
}

const std::array<std::uint8_t, duvo::msx::kMainRomSize> kMainRom = BootStub();
const std::array<std::uint8_t, duvo::msx::kLogoRomSize> kLogoRom{};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<float> samples = [] {
    std::vector<float> reserved;
    reserved.reserve(48000);
    return reserved;
  }();
  try {
    MsxMachine machine({kMainRom, kLogoRom}, std::span<const std::uint8_t>(data, size),
                       std::nullopt, 44100);
    machine.runUntil(MsxMachine::kCyclesPerSecond);
    samples.clear();
    machine.takeSamples(samples);
    // Every picture index lies in the palette.
    for (std::uint8_t index : machine.picture()) {
      if (index > 15) __builtin_trap();
    }
  } catch (const duvo::msx::CartridgeError&) {
  }
  return 0;
}
