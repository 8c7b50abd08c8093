// The built-in MSX1 machine as a service: C-BIOS and the cartridge read,
// then the machine run on the host's clock, its picture presented as each
// frame completes, its sound streamed, the host's keys on its matrix, until
// the leave key.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "msx/cartridge/cartridge_error.h"
#include "msx/cartridge/mapper.h"
#include "msx/machine/motherboard.h"
#include "msx/machine/palette.h"
#include "msx/machine_error.h"
#include "msx/video/video_chip.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/internal/machine.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/msx_engine.h"
#include "platform/internal/msx_files.h"
#include "platform/internal/msx_keyboard.h"
#include "platform/internal/screen.h"
#include "platform/internal/waiting.h"

namespace duvo {
namespace {

using msx::VideoChip;

constexpr const char* kMainRomFile = "cbios_main_msx1.rom";
constexpr const char* kLogoRomFile = "cbios_logo_msx1.rom";

constexpr double kCyclesPerSecond = static_cast<double>(msx::kCpuClockHz);
// When the host falls behind (the process stalled), the machine catches up
// this much at once at most; beyond that its time slips, rather than a burst
// of frames and sound running late.
constexpr double kLongestCatchUpSeconds = 0.1;
// The T-state at which a frame's picture is complete, its last border line
// drawn: the first frame's, then one frame apart.
constexpr std::uint64_t kFirstPictureCycle =
    VideoChip::kFirstFrameCycle +
    static_cast<std::uint64_t>(msx::kPictureHeight - 1) * VideoChip::kCyclesPerLine +
    VideoChip::kLineDrawCycle + 1;

static_assert(kMachinePictureWidth == msx::kPictureWidth &&
              kMachinePictureHeight == msx::kPictureHeight);

// An 8-bit intensity as the nearest 6-bit DAC component.
std::uint8_t DacComponent(std::uint8_t intensity) {
  return static_cast<std::uint8_t>((intensity * 63 + 127) / 255);
}

Screen PictureScreen(std::string title) {
  Screen screen;
  screen.mode = kMachinePictureMode;
  screen.width = kMachinePictureWidth;
  screen.height = kMachinePictureHeight;
  screen.columns = 0;
  screen.rows = 0;
  screen.pixels.assign(static_cast<std::size_t>(screen.width * screen.height), 1);
  for (std::size_t i = 0; i < msx::kPalette.size(); ++i) {
    const msx::Rgb& colour = msx::kPalette[i];
    screen.palette[i] = {DacComponent(colour.red), DacComponent(colour.green),
                         DacComponent(colour.blue)};
  }
  screen.title = std::move(title);
  return screen;
}

// One run of the machine on the host, from power-on to the leave key.
class MachineRun {
 public:
  MachineRun(Host& host, MsxEngine& machine, std::string title)
      : host_(host),
        machine_(machine),
        screen_(PictureScreen(std::move(title))),
        keys_([this](msx::MsxKey key, bool down) {
          if (down) {
            machine_.pressKey(key);
          } else {
            machine_.releaseKey(key);
          }
        }),
        start_seconds_(host.now()) {}

  // Until the leave key; a closed window ends the program.
  void play() {
    screen_.generation = Machine().screen.generation + 1;
    host_.present(screen_);
    try {
      for (;;) {
        advanceTo(host_.now());
        const double deadline = std::min(nextPictureSeconds(), keys_.nextRelease());
        const std::optional<InputEvent> event = host_.waitForInput(deadline);
        if (!event) continue;
        const double now = host_.now();
        advanceTo(now);
        if (!take(*event, now)) break;
      }
    } catch (...) {
      // The host never keeps the machine's screen past the run.
      presentPcScreen();
      throw;
    }
    presentPcScreen();
  }

 private:
  // The PC's screen again, as it was, with a generation the host has not
  // seen.
  void presentPcScreen() {
    Machine().screen.generation = screen_.generation + 1;
    PresentIfChanged();
  }

  // False for the leave key.
  bool take(const InputEvent& event, double now) {
    switch (event.kind) {
      case InputEvent::Kind::Key:
        if (event.scan_code == kLeaveMachineScanCode && event.character == 0) return false;
        keys_.keystroke(event.scan_code, now);
        break;
      case InputEvent::Kind::Press:
        keys_.press(event.scan_code, now);
        break;
      case InputEvent::Kind::Release:
        keys_.release(event.scan_code, now);
        break;
      case InputEvent::Kind::Modifier:
        break;
      case InputEvent::Kind::Close:
        throw ProgramEnd{0, {}};
    }
    return true;
  }

  double secondsAt(std::uint64_t cycle) const {
    return start_seconds_ + static_cast<double>(cycle) / kCyclesPerSecond;
  }

  void runTo(double seconds) {
    const double cycles = std::max(0.0, (seconds - start_seconds_) * kCyclesPerSecond);
    machine_.runUntil(static_cast<std::uint64_t>(cycles));
  }

  // The machine brought to the host's time, with the keys that come up on
  // the way; then its sound handed on and its newest picture presented.
  void advanceTo(double seconds) {
    const double behind = seconds - secondsAt(machine_.cycle());
    if (behind > kLongestCatchUpSeconds) start_seconds_ += behind - kLongestCatchUpSeconds;
    for (double release; (release = keys_.nextRelease()) <= seconds;) {
      runTo(release);
      keys_.releaseDue(release);
    }
    runTo(seconds);

    machine_.takeSamples(samples_);
    if (!samples_.empty()) {
      const double first = secondsAt(0) + static_cast<double>(samples_given_) / kSoundSampleRate;
      host_.sound(first, samples_);
      samples_given_ += samples_.size();
      samples_.clear();
    }

    if (machine_.frameCount() != frames_shown_) {
      frames_shown_ = machine_.frameCount();
      const std::span<const std::uint8_t> picture = machine_.picture();
      std::copy_n(picture.begin(), std::min(picture.size(), screen_.pixels.size()),
                  screen_.pixels.begin());
      ++screen_.generation;
      host_.present(screen_);
    }
  }

  // When the next frame's picture is complete. Never where the machine
  // stands already, so that each wake moves it on.
  double nextPictureSeconds() const {
    const std::uint64_t complete =
        kFirstPictureCycle + machine_.frameCount() * VideoChip::kCyclesPerFrame;
    return secondsAt(std::max(complete, machine_.cycle() + 1));
  }

  Host& host_;
  MsxEngine& machine_;
  Screen screen_;
  MsxKeyboard keys_;
  double start_seconds_;  // the host's time at power-on, moved on by any slip
  std::vector<float> samples_;
  std::uint64_t samples_given_ = 0;
  std::uint64_t frames_shown_ = 0;
};

}  // namespace

std::optional<std::string> RunBuiltInMachine(const std::string& rom_name) {
  PresentIfChanged();
  if (std::string problem = PrepareMsxEngine(); !problem.empty()) return problem;
  const FileBytes main_rom = ReadCbiosFile(kMainRomFile, msx::kMainRomSize);
  if (!main_rom.problem.empty()) return main_rom.problem;
  const FileBytes logo_rom = ReadCbiosFile(kLogoRomFile, msx::kLogoRomSize);
  if (!logo_rom.problem.empty()) return logo_rom.problem;
  const std::string name_on_disk = NameOnDisk(rom_name);
  FileBytes cartridge;
  if (!rom_name.empty()) {
    cartridge = ReadCartridgeFile(name_on_disk, rom_name, msx::kMaxRomSize);
    if (!cartridge.problem.empty()) return cartridge.problem;
  }

  std::unique_ptr<MsxEngine> machine;
  try {
    machine = MakeMsxEngine(main_rom.bytes, logo_rom.bytes, cartridge.bytes);
  } catch (const msx::CartridgeError& refused) {
    return rom_name + " is not a cartridge: " + refused.what();
  } catch (const msx::MachineError& refused) {
    return std::string(refused.what());
  }
  const std::string shown_name = rom_name.empty() ? std::string("C-BIOS") : name_on_disk;
  MachineRun(CurrentHost(), *machine,
             shown_name + " - " + kLeaveMachineKeyName + " returns to Duvo")
      .play();
  return std::nullopt;
}

}  // namespace duvo
