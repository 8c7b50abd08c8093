// A cartridge run on openMSX's C-BIOS MSX1 machine, as openmsx_capture.sh
// keeps it: the picture, the video chip's registers, status and VRAM, main
// RAM, and the sound if asked for.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/png_file.h"

namespace duvo::testing {

// The processor at a breakpoint: when, where, and its main register pairs.
struct BreakpointHit {
  std::string label;
  std::uint64_t cycle = 0;  // T-states since power-on, at the instruction's start
  std::uint16_t pc = 0, af = 0, bc = 0, de = 0, hl = 0;
};

struct OpenMsxCapture {
  PngPicture picture;  // 320x240
  std::array<std::uint8_t, 8> registers{};
  std::uint8_t status = 0;
  std::vector<std::uint8_t> vram;   // 16 KB
  std::vector<std::uint8_t> ram;    // 64 KB
  std::filesystem::path sound;      // a WAV file, when asked for
  std::vector<BreakpointHit> hits;  // in order, when asked for
};

struct CaptureOptions {
  double seconds = 4;                // the emulated moment everything is kept at
  std::optional<double> sound_from;  // records the sound from here to `seconds`
  // Breakpoints at these labels of the cartridge (from the .sym file pasmo
  // writes beside it), hit from trace_from to `seconds`.
  std::vector<std::string> trace_labels;
  double trace_from = 0;
  // openMSX's name for the cartridge's mapper ("KonamiSCC"), where it
  // should not guess; empty lets it guess.
  std::string rom_type;
};

// A WAV file of 16-bit mono samples, as the capture records them.
struct Sound {
  int rate = 0;
  std::vector<std::int16_t> samples;
};
Sound ReadSound(const std::filesystem::path& path);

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
