// The built-in machine where the engine is linked in: the engine itself.
#include "platform/internal/msx_engine.h"

#include <optional>

#include "msx/machine/msx_machine.h"
#include "platform/host.h"

namespace duvo {
namespace {

class LinkedEngine final : public MsxEngine {
 public:
  LinkedEngine(std::span<const std::uint8_t> main_rom, std::span<const std::uint8_t> logo_rom,
               std::span<const std::uint8_t> cartridge)
      : machine_(msx::MsxMachine::Bios{main_rom, logo_rom}, cartridge, std::nullopt,
                 kSoundSampleRate) {}

  void runUntil(std::uint64_t cycle) override { machine_.runUntil(cycle); }
  std::uint64_t cycle() const override { return machine_.cycle(); }
  std::uint64_t frameCount() const override { return machine_.frameCount(); }
  std::span<const std::uint8_t> picture() override { return machine_.picture(); }
  void takeSamples(std::vector<float>& samples) override { machine_.takeSamples(samples); }
  void pressKey(msx::MsxKey key) override { machine_.pressKey(key); }
  void releaseKey(msx::MsxKey key) override { machine_.releaseKey(key); }

 private:
  msx::MsxMachine machine_;
};

}  // namespace

std::string PrepareMsxEngine() {
  return {};
}

std::unique_ptr<MsxEngine> MakeMsxEngine(std::span<const std::uint8_t> main_rom,
                                         std::span<const std::uint8_t> logo_rom,
                                         std::span<const std::uint8_t> cartridge) {
  return std::make_unique<LinkedEngine>(main_rom, logo_rom, cartridge);
}

}  // namespace duvo
