// The built-in MSX machine as its run drives it (msx_player.cpp). Natively
// it is the engine itself (msx/, platform/msx_engine.cpp). The web page
// keeps the engine and C-BIOS out of its first load: there they are a
// module of their own, loaded when Play first needs them, and this is the
// page host's way to it (platform/hosts/browser/browser_machine.cpp). Which
// one a build has is chosen when it is linked.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "msx/machine/msx_keys.h"

namespace duvo {

class MsxEngine {
 public:
  virtual ~MsxEngine() = default;

  // As msx::MsxMachine's (msx/machine/msx_machine.h): the machine's time in
  // T-states, its frames, its newest picture (320x240 colour indices), its
  // samples at kSoundSampleRate, its keys.
  virtual void runUntil(std::uint64_t cycle) = 0;
  virtual std::uint64_t cycle() const = 0;
  virtual std::uint64_t frameCount() const = 0;
  virtual std::span<const std::uint8_t> picture() = 0;
  virtual void takeSamples(std::vector<float>& samples) = 0;
  virtual void pressKey(msx::MsxKey key) = 0;
  virtual void releaseKey(msx::MsxKey key) = 0;
};

// Readies the engine before C-BIOS is read: where it is loaded apart, it is
// loaded now, and C-BIOS's files with it, into their folder. A line saying
// why when it cannot be; empty when it is ready.
std::string PrepareMsxEngine();

// A machine powered on with these bytes, its samples at kSoundSampleRate.
// Throws msx::CartridgeError when the cartridge's bytes are none, another
// msx::MachineError for C-BIOS's, each saying why.
std::unique_ptr<MsxEngine> MakeMsxEngine(std::span<const std::uint8_t> main_rom,
                                         std::span<const std::uint8_t> logo_rom,
                                         std::span<const std::uint8_t> cartridge);

}  // namespace duvo
