#include "tests/msx/openmsx/openmsx_capture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace duvo::testing {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path, std::size_t size) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  if (bytes.size() != size) {
    throw std::runtime_error(path.string() + " holds " + std::to_string(bytes.size()) +
                             " bytes, not " + std::to_string(size));
  }
  return bytes;
}

std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

}  // namespace

std::filesystem::path CartridgePath(const std::string& name) {
  return std::filesystem::path(DUVO_MSX_CARTRIDGE_DIR) / (name + ".rom");
}

std::optional<OpenMsxCapture> CaptureWithOpenMsx(const std::filesystem::path& cartridge,
                                                 const std::filesystem::path& folder,
                                                 const CaptureOptions& options) {
  std::string command =
      Quoted(DUVO_OPENMSX_CAPTURE) + " --seconds " + std::to_string(options.seconds);
  if (options.sound_from) command += " --sound " + std::to_string(*options.sound_from);
  command += " " + Quoted(cartridge) + " " + Quoted(folder);
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("openMSX's run failed: " + command);
  }
  OpenMsxCapture capture;
  capture.picture = ReadPngPicture(folder / "picture.png");
  const std::vector<std::uint8_t> registers = ReadBytes(folder / "registers.bin", 8);
  std::copy(registers.begin(), registers.end(), capture.registers.begin());
  capture.status = ReadBytes(folder / "status.bin", 1)[0];
  capture.vram = ReadBytes(folder / "vram.bin", 0x4000);
  capture.ram = ReadBytes(folder / "ram.bin", 0x10000);
  if (options.sound_from) capture.sound = folder / "sound.wav";
  return capture;
}

CaptureResult CaptureOrSkip(const std::string& cartridge_name, const CaptureOptions& options) {
  CaptureResult result;
  const std::filesystem::path cartridge = CartridgePath(cartridge_name);
  if (!std::filesystem::exists(cartridge)) {
    result.skip_reason = cartridge.string() + " was not built (pasmo is missing)";
    return result;
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string run = std::string(test->test_suite_name()) + "." + test->name();
  std::replace(run.begin(), run.end(), '/', '_');
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "openmsx" / run;
  result.capture = CaptureWithOpenMsx(cartridge, folder, options);
  if (!result.capture) result.skip_reason = "openMSX or Xvfb is not installed";
  return result;
}

}  // namespace duvo::testing
