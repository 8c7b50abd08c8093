#include "tests/msx/machine/machine_fixture.h"

#include <filesystem>
#include <fstream>

#include "tests/msx/openmsx/openmsx_capture.h"

namespace duvo::testing {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(msx::kMaxRomSize + 1);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

std::optional<CbiosFiles> ReadCbios() {
  const std::string folder = DUVO_CBIOS_DIR;
  CbiosFiles files{ReadFileBytes(folder + "/cbios_main_msx1.rom"),
                   ReadFileBytes(folder + "/cbios_logo_msx1.rom")};
  if (files.main_rom.empty() || files.logo_rom.empty()) return std::nullopt;
  return files;
}

MachineResult MakeMachine(const std::string& cartridge_name, int sample_rate) {
  MachineResult result;
  const std::optional<CbiosFiles> cbios = ReadCbios();
  if (!cbios) {
    result.skip_reason = "C-BIOS is not installed in " DUVO_CBIOS_DIR;
    return result;
  }
  std::vector<std::uint8_t> cartridge;
  if (!cartridge_name.empty()) {
    const std::filesystem::path path = CartridgePath(cartridge_name);
    if (!std::filesystem::exists(path)) {
      result.skip_reason = path.string() + " was not built (pasmo is missing)";
      return result;
    }
    cartridge = ReadFileBytes(path);
  }
  result.machine =
      std::make_unique<msx::MsxMachine>(cbios->bios(), cartridge, std::nullopt, sample_rate);
  return result;
}

}  // namespace duvo::testing
