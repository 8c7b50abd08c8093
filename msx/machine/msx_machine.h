// The MSX1 machine that openMSX calls C-BIOS_MSX1: a Z80 at 3.579545 MHz,
// the TMS9929A video chip (50 Hz), the YM2149 sound chip, the PPI with an
// international keyboard, 64 KB of RAM, C-BIOS in slot 0 and one cartridge
// in slot 1 (see motherboard.h for the slots and ports).
//
// The caller hands in the BIOS and cartridge bytes (the machine reads no
// files): C-BIOS's cbios_main_msx1.rom (32 KB) and cbios_logo_msx1.rom
// (16 KB), as Debian's cbios installs them in /usr/share/cbios. A caller
// reads at most kMaxRomSize + 1 bytes of a cartridge file (mapper.h); more
// than kMaxRomSize are refused before they are copied.
//
// Time is counted in T-states of the processor's clock (kCpuClockHz a
// second) since the machine was made; it goes only forward, across resets
// and power-ons too. The machine runs when asked to, and gives back frames
// and samples: nothing else reaches it from outside but key changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "msx/cartridge/mapper.h"
#include "msx/machine/keyboard_matrix.h"
#include "msx/machine/motherboard.h"
#include "msx/machine/msx_keys.h"
#include "msx/machine/palette.h"
#include "msx/machine_error.h"
#include "msx/sound/sound_sink.h"
#include "msx/video/video_chip.h"

namespace duvo::msx {

// BIOS bytes of the wrong size, one of the engine's errors (MachineError,
// msx/machine_error.h); what() names the file and says why.
class BiosError : public MachineError {
 public:
  explicit BiosError(const std::string& reason) : MachineError(reason) {}
};

class MsxMachine {
 public:
  static constexpr std::uint64_t kCyclesPerSecond = kCpuClockHz;
  // 50.16 frames a second.
  static constexpr std::uint64_t kCyclesPerFrame = VideoChip::kCyclesPerFrame;

  struct Bios {
    std::span<const std::uint8_t> main_rom;  // cbios_main_msx1.rom, kMainRomSize bytes
    std::span<const std::uint8_t> logo_rom;  // cbios_logo_msx1.rom, kLogoRomSize bytes
  };

  // Powers on. No cartridge when its bytes are empty; its mapper is guessed
  // unless given. Throws BiosError for BIOS bytes of the wrong size and
  // CartridgeError (cartridge_error.h) when the bytes are not a cartridge,
  // both MachineErrors.
  // Samples come at sample_rate a second (44100 or 48000).
  MsxMachine(const Bios& bios, std::span<const std::uint8_t> cartridge,
             std::optional<Mapper> mapper, int sample_rate);
  // The chips point into the machine: it stays where it was made.
  MsxMachine(const MsxMachine&) = delete;
  MsxMachine& operator=(const MsxMachine&) = delete;

  // The clock. Runs the machine up to `cycle`, or for `cycles` more from
  // where the last run was asked to end (so that the processor's overshoot
  // of a few T-states does not add up). While paused, neither runs.
  void runUntil(std::uint64_t cycle);
  void runFor(std::uint64_t cycles);
  // Where the machine's time stands.
  std::uint64_t cycle() const;
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool paused() const { return paused_; }

  // The reset button: every chip and the cartridge's banks as at power-on,
  // RAM kept.
  void reset();
  // Off and on again: RAM too.
  void powerOn();

  // Keys held on the matrix (row 0-10, bit 0-7); they stay held across a
  // reset or power-on until released.
  void pressKey(int row, int bit) { keyboard_.press(row, bit); }
  void releaseKey(int row, int bit) { keyboard_.release(row, bit); }
  void pressKey(MsxKey key);
  void releaseKey(MsxKey key);
  // Every key up, as when the host's window loses the keyboard.
  void releaseAllKeys() { keyboard_.releaseAll(); }

  // Frames completed since the machine was made, and the latest of them:
  // 320x240 indices into kPalette, the 256x192 picture at (32, 24) inside
  // the border. The reference holds until the next reset or power-on.
  std::uint64_t frameCount() const;
  const VideoChip::Picture& picture() const { return board_->video().picture(); }

  // Appends the sound rendered so far (mono, about -1 to 1) to `samples`
  // and forgets it. Take them after every run: they wait until taken.
  void takeSamples(std::vector<float>& samples) { board_->sound().takeSamples(samples); }
  int sampleRate() const { return sample_rate_; }

  // Whether the CAPS lamp is lit.
  bool capsLamp() const { return board_->ppi().capsLamp(); }

  // For tests and a debugger's view.
  std::optional<Mapper> cartridgeMapper() const;
  const MainRam& mainRam() const { return board_->ram(); }
  const VideoChip& videoChip() const { return board_->video(); }

 private:
  void rebuild(const MainRam* ram);

  std::array<std::uint8_t, kMainRomSize> main_rom_{};
  std::array<std::uint8_t, kLogoRomSize> logo_rom_{};
  std::vector<std::uint8_t> cartridge_;
  std::optional<Mapper> mapper_;
  int sample_rate_;
  KeyboardMatrix keyboard_;
  std::unique_ptr<Motherboard> board_;
  // The machine's time when the present motherboard was made, the frames
  // the earlier ones completed, and where the last run was asked to end.
  std::uint64_t epoch_ = 0;
  std::uint64_t earlier_frames_ = 0;
  std::uint64_t run_end_ = 0;
  bool paused_ = false;
};

}  // namespace duvo::msx
