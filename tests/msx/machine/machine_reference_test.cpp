// Our cartridges on our machine against openMSX's C-BIOS MSX1: each is run
// to the same moment of emulated time on both; the pictures must agree
// pixel for pixel by colour class, what the cartridge kept in RAM and the
// video chip's state byte for byte, and the sound per 100 ms window in
// frequency and level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "msx/machine/palette.h"
#include "tests/msx/machine/machine_fixture.h"
#include "tests/msx/openmsx/colour_classes.h"
#include "tests/msx/openmsx/openmsx_capture.h"
#include "tests/msx/sound_windows.h"

namespace duvo::msx {
namespace {

using testing::CaptureOptions;
using testing::CaptureOrSkip;
using testing::MakeMachine;
using testing::OpenMsxCapture;
using testing::Seconds;

struct CartridgeRun {
  std::string cartridge;
  double seconds;
};

void PrintTo(const CartridgeRun& run, std::ostream* out) {
  *out << run.cartridge << " at " << run.seconds << " s";
}

std::vector<CartridgeRun> Runs() {
  std::vector<CartridgeRun> runs = {
      {"machine_keyboard", 4}, {"machine_ppi", 4},        {"machine_sprites", 7},
      {"machine_frames", 4},   {"machine_plain8", 4},     {"machine_plain16", 4},
      {"machine_plain32", 4},  {"machine_ascii8", 4},     {"machine_ascii16", 4},
      {"machine_konami", 4},   {"machine_konami_scc", 4}, {"machine_halt", 6},
      {"machine_spin", 6},
  };
  // The video chip's cartridges, each a still picture by 4 s (the frame
  // flag's sweeps finish by 6 s), but the one that changes registers in the
  // middle of lines: openMSX shows a change from the middle of its line, our
  // chip from a line's start (the video chip's own test of it leaves those
  // lines out).
  std::istringstream video(DUVO_VIDEO_CARTRIDGES);
  for (std::string name; std::getline(video, name, ',');) {
    if (name == "video_frame_flag") {
      runs.push_back({name, 6});
    } else if (name != "video_timing") {
      runs.push_back({name, 4});
    }
  }
  return runs;
}

CaptureOptions At(double seconds, std::optional<double> sound_from = std::nullopt) {
  CaptureOptions options;
  options.seconds = seconds;
  options.sound_from = sound_from;
  return options;
}

void ExpectSamePicture(const MsxMachine& machine, const OpenMsxCapture& capture) {
  const testing::ColourClassComparison comparison =
      testing::CompareColourClasses(machine.picture(), kPictureWidth, capture.picture);
  EXPECT_EQ(comparison.mismatched_pixels, 0) << comparison.description;
}

class MachineAgainstOpenMsx : public ::testing::TestWithParam<CartridgeRun> {};

TEST_P(MachineAgainstOpenMsx, PictureRamAndVideoStateAgree) {
  const CartridgeRun& run = GetParam();
  auto machine = MakeMachine(run.cartridge);
  if (!machine) GTEST_SKIP() << machine.error();
  const auto capture = CaptureOrSkip(run.cartridge, At(run.seconds));
  if (!capture) GTEST_SKIP() << capture.error();
  machine->runUntil(Seconds(run.seconds));

  ExpectSamePicture(*machine, *capture);
  // What the cartridge keeps: its mark of the end and its records.
  const MainRam& ram = machine->mainRam();
  EXPECT_EQ(capture->ram[0xC000], 'V') << "the cartridge did not finish on openMSX";
  int differing = 0;
  for (int address = 0xC000; address < 0xC400; ++address) {
    if (ram[address] != capture->ram[address] && differing++ < 5) {
      ADD_FAILURE() << "RAM " << std::hex << address << ": openMSX " << int{capture->ram[address]}
                    << ", ours " << int{ram[address]};
    }
  }
  EXPECT_EQ(differing, 0);
  const VideoChip& chip = machine->videoChip();
  for (int number = 0; number < 8; ++number) {
    EXPECT_EQ(chip.registerValue(number), capture->registers[number]) << "register " << number;
  }
  differing = 0;
  for (int address = 0; address < static_cast<int>(kVramSize); ++address) {
    if (chip.vram()[address] != capture->vram[address] && differing++ < 5) {
      ADD_FAILURE() << "VRAM " << std::hex << address << ": openMSX " << int{capture->vram[address]}
                    << ", ours " << int{chip.vram()[address]};
    }
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Cartridges, MachineAgainstOpenMsx, ::testing::ValuesIn(Runs()),
                         [](const auto& info) { return info.param.cartridge; });

// C-BIOS shows its logo until it starts a cartridge, about 2.5 s in.
TEST(MachineAgainstOpenMsx, CbiosShowsItsLogo) {
  auto machine = MakeMachine("");
  if (!machine) GTEST_SKIP() << machine.error();
  auto with_cartridge = MakeMachine("machine_frames");
  if (!with_cartridge) GTEST_SKIP() << with_cartridge.error();
  const auto capture = CaptureOrSkip("machine_frames", At(1.5));
  if (!capture) GTEST_SKIP() << capture.error();
  machine->runUntil(Seconds(1.5));
  with_cartridge->runUntil(Seconds(1.5));
  ExpectSamePicture(*machine, *capture);
  ExpectSamePicture(*with_cartridge, *capture);
}

// The palette is openMSX's: the same picture in the same colours.
TEST(MachineAgainstOpenMsx, PaletteGivesOpenMsxsColours) {
  auto machine = MakeMachine("video_graphic1");
  if (!machine) GTEST_SKIP() << machine.error();
  const auto capture = CaptureOrSkip("video_graphic1");
  if (!capture) GTEST_SKIP() << capture.error();
  machine->runUntil(Seconds(4));
  int differing = 0;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const Rgb ours = kPalette[machine->picture()[y * kPictureWidth + x]];
      const std::array<int, 3> theirs = capture->picture.at(x, y);
      differing += ours.red != theirs[0] || ours.green != theirs[1] || ours.blue != theirs[2];
    }
  }
  EXPECT_EQ(differing, 0);
}

// Where theirs lines up with ours[our_start]: their onset moved by the lag,
// within 20 samples, that best correlates the tenth of a second after it
// (the two outputs' filters cross a threshold at different samples).
std::size_t LinedUp(const std::vector<float>& ours, std::size_t our_start,
                    const std::vector<float>& theirs, std::size_t their_onset) {
  constexpr std::size_t kLength = 4410;
  constexpr int kLags = 20;
  if (our_start + kLength > ours.size() || their_onset < kLags ||
      their_onset + kLags + kLength > theirs.size()) {
    return their_onset;
  }
  double best = -1;
  std::size_t best_start = their_onset;
  for (int lag = -kLags; lag <= kLags; ++lag) {
    const std::size_t start = their_onset + lag;
    double sum = 0;
    for (std::size_t i = 0; i < kLength; ++i)
      sum += double{ours[our_start + i]} * theirs[start + i];
    if (sum > best) best = sum, best_start = start;
  }
  return best_start;
}

// Ours and openMSX's sound from `from` to `to` seconds, lined up at the
// first sound in each, compared per 100 ms window from each start given:
// frequency and level within 3 %, the envelopes' and the SCC's too.
void ExpectSameSound(const std::string& cartridge, double from, double to,
                     const std::vector<test::SoundWindow>& windows) {
  auto machine = MakeMachine(cartridge);
  if (!machine) GTEST_SKIP() << machine.error();
  const auto capture = CaptureOrSkip(cartridge, At(to, from));
  if (!capture) GTEST_SKIP() << capture.error();
  const testing::Sound recorded = testing::ReadSound(capture->sound);
  constexpr int kRate = 44100;
  ASSERT_EQ(recorded.rate, kRate);
  std::vector<float> theirs;
  for (std::int16_t sample : recorded.samples) theirs.push_back(sample / 32768.0f);
  ASSERT_GT(theirs.size(), kRate / 2) << "openMSX recorded no sound";
  machine->runUntil(Seconds(from));
  std::vector<float> ours;
  machine->takeSamples(ours);
  ours.clear();
  machine->runUntil(Seconds(to));
  machine->takeSamples(ours);

  const std::size_t our_start = test::Onset(ours);
  const std::size_t their_start = LinedUp(ours, our_start, theirs, test::Onset(theirs));
  test::ExpectSameWindows(ours, our_start, theirs, their_start, kRate, windows);
}

// Eight stretches of half a second: tones on A, B, C, all three, noise, a
// decaying envelope, a triangle envelope, silence (see sound.asm).
TEST(MachineAgainstOpenMsx, SoundCartridgeSoundsTheSame) {
  std::vector<test::SoundWindow> windows;
  const double stretch = 25.0 * MsxMachine::kCyclesPerFrame / MsxMachine::kCyclesPerSecond;
  for (int index = 0; index < 7; ++index) {
    for (double within : {0.1, 0.2, 0.3}) windows.push_back({index * stretch + within, index != 4});
  }
  ExpectSameSound("machine_sound", 2, 8, windows);
}

// The Konami SCC cartridge ends on a square wave on the SCC, which the
// mixer plays.
TEST(MachineAgainstOpenMsx, SccToneSoundsTheSame) {
  ExpectSameSound("machine_konami_scc", 2, 5, {{0.2, true}, {0.5, true}, {1.0, true}});
}

}  // namespace
}  // namespace duvo::msx
