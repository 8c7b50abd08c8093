// The built-in machine in the web page: the engine lives in duvo_msx.js, a
// module of its own (machine_module.cpp) that the page side loads when Play
// first needs it, C-BIOS's ROMs with it (web/duvo_machine_page.js), so that
// neither weighs on the page's first load. The run (msx_player.cpp) drives
// it through these calls as it drives the engine itself elsewhere.
#include <cstdint>
#include <string>

#include "msx/cartridge/cartridge_error.h"
#include "msx/machine_error.h"
#include "msx/video/video_chip.h"
#include "platform/internal/msx_engine.h"
#include "platform/internal/msx_files.h"

// The page side, in web/duvo_machine_page.js. PageLoadMachine returns only
// once the browser has run meanwhile (Asyncify).
extern "C" {
// 1 once the module is loaded and C-BIOS's ROMs are in cbios_folder; else
// 0, with why in problem.
int PageLoadMachine(const char* cbios_folder, char* problem, int capacity);
// A machine's handle; else 0, with its refusal, and kind 1 for C-BIOS's
// bytes, 2 for the cartridge's.
int PageMachineNew(const std::uint8_t* main_rom, int main_size, const std::uint8_t* logo_rom,
                   int logo_size, const std::uint8_t* cartridge, int cartridge_size, char* refusal,
                   int capacity, int* kind);
void PageMachineDelete(int machine);
void PageMachineRunUntil(int machine, double cycle);
double PageMachineCycle(int machine);
double PageMachineFrames(int machine);
// The newest picture's 320x240 colour indices, copied to into.
void PageMachinePicture(int machine, std::uint8_t* into);
// Takes the samples rendered so far and says how many; then copies them.
int PageMachineTakeSamples(int machine);
void PageMachineCopySamples(int machine, float* into);
void PageMachinePress(int machine, int key);
void PageMachineRelease(int machine, int key);
}

namespace duvo {
namespace {

constexpr int kLineCapacity = 512;

class PageEngine final : public MsxEngine {
 public:
  explicit PageEngine(int handle) : handle_(handle) {}
  ~PageEngine() override { PageMachineDelete(handle_); }
  PageEngine(const PageEngine&) = delete;
  PageEngine& operator=(const PageEngine&) = delete;

  void runUntil(std::uint64_t cycle) override {
    PageMachineRunUntil(handle_, static_cast<double>(cycle));
  }
  std::uint64_t cycle() const override {
    return static_cast<std::uint64_t>(PageMachineCycle(handle_));
  }
  std::uint64_t frameCount() const override {
    return static_cast<std::uint64_t>(PageMachineFrames(handle_));
  }
  std::span<const std::uint8_t> picture() override {
    PageMachinePicture(handle_, picture_.data());
    return picture_;
  }
  void takeSamples(std::vector<float>& samples) override {
    const int count = PageMachineTakeSamples(handle_);
    if (count <= 0) return;
    const std::size_t first = samples.size();
    samples.resize(first + static_cast<std::size_t>(count));
    PageMachineCopySamples(handle_, samples.data() + first);
  }
  void pressKey(msx::MsxKey key) override { PageMachinePress(handle_, static_cast<int>(key)); }
  void releaseKey(msx::MsxKey key) override { PageMachineRelease(handle_, static_cast<int>(key)); }

 private:
  int handle_;
  msx::VideoChip::Picture picture_{};
};

}  // namespace

std::string PrepareMsxEngine() {
  char problem[kLineCapacity] = {};
  if (PageLoadMachine(DefaultCbiosFolder().c_str(), problem, kLineCapacity) != 0) return {};
  return problem;
}

std::unique_ptr<MsxEngine> MakeMsxEngine(std::span<const std::uint8_t> main_rom,
                                         std::span<const std::uint8_t> logo_rom,
                                         std::span<const std::uint8_t> cartridge) {
  char refusal[kLineCapacity] = {};
  int kind = 0;
  const int handle =
      PageMachineNew(main_rom.data(), static_cast<int>(main_rom.size()), logo_rom.data(),
                     static_cast<int>(logo_rom.size()), cartridge.data(),
                     static_cast<int>(cartridge.size()), refusal, kLineCapacity, &kind);
  if (handle != 0) return std::make_unique<PageEngine>(handle);
  if (kind == 2) throw msx::CartridgeError(refusal);
  throw msx::MachineError(refusal);
}

}  // namespace duvo
