// What the machine's tests share: C-BIOS from Debian's cbios, our
// cartridges' bytes, a machine made from them, and its picture as RGB.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "msx/machine/msx_machine.h"

namespace duvo::testing {

struct CbiosFiles {
  std::vector<std::uint8_t> main_rom, logo_rom;
  msx::MsxMachine::Bios bios() const { return {main_rom, logo_rom}; }
};

// Empty where cbios is not installed.
std::optional<CbiosFiles> ReadCbios();

// At most kMaxRomSize + 1 bytes of a file, as a caller of the machine reads.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// A machine with one of our cartridges ("" for none), or the reason it
// cannot be made here (no C-BIOS, the cartridge not built): for a test body,
//   auto machine = MakeMachine("machine_keyboard");
//   if (!machine) GTEST_SKIP() << machine.error();
struct MachineResult {
  std::unique_ptr<msx::MsxMachine> machine;
  std::string skip_reason;
  explicit operator bool() const { return machine != nullptr; }
  msx::MsxMachine* operator->() const { return machine.get(); }
  msx::MsxMachine& operator*() const { return *machine; }
  const std::string& error() const { return skip_reason; }
};
MachineResult MakeMachine(const std::string& cartridge_name, int sample_rate = 44100);

// T-states in that many seconds.
constexpr std::uint64_t Seconds(double seconds) {
  return static_cast<std::uint64_t>(seconds * msx::MsxMachine::kCyclesPerSecond);
}

}  // namespace duvo::testing
