// A cartridge run on openMSX's C-BIOS MSX1 machine, as openmsx_capture.sh
// keeps it: the picture, the video chip's registers, status and VRAM, main
// RAM, and the sound if asked for.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "tests/support/png_file.h"

namespace duvo::testing {

struct OpenMsxCapture {
  PngPicture picture;  // 320x240
  std::array<std::uint8_t, 8> registers{};
  std::uint8_t status = 0;
  std::vector<std::uint8_t> vram;  // 16 KB
  std::vector<std::uint8_t> ram;   // 64 KB
  std::filesystem::path sound;     // a WAV file, when asked for
};

struct CaptureOptions {
  double seconds = 4;                // the emulated moment everything is kept at
  std::optional<double> sound_from;  // records the sound from here to `seconds`
};

// The path of one of our cartridges in the build.
std::filesystem::path CartridgePath(const std::string& name);

// Runs openMSX into `folder`. Empty when openMSX or Xvfb is missing; a
// failed run throws.
std::optional<OpenMsxCapture> CaptureWithOpenMsx(const std::filesystem::path& cartridge,
                                                 const std::filesystem::path& folder,
                                                 const CaptureOptions& options = {});

// The cartridge's run in a folder of the test's own, or the test skipped
// where the cartridge was not built or openMSX cannot run. For a test body:
//   const auto capture = CaptureOrSkip("graphic1");
//   if (!capture) GTEST_SKIP() << capture.error();
struct CaptureResult {
  std::optional<OpenMsxCapture> capture;
  std::string skip_reason;
  explicit operator bool() const { return capture.has_value(); }
  const OpenMsxCapture* operator->() const { return &*capture; }
  const OpenMsxCapture& operator*() const { return *capture; }
  const std::string& error() const { return skip_reason; }
};
CaptureResult CaptureOrSkip(const std::string& cartridge_name, const CaptureOptions& options = {});

}  // namespace duvo::testing
