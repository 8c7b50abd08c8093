// The machine's clock: frames and interrupts at the video chip's pace, runs
// that do not drift, pause, reset and power-on, samples at the host's rate,
// and no allocation once running.
#include <gtest/gtest.h>

#include <vector>

#include "tests/msx/machine/machine_fixture.h"

namespace duvo::msx {
namespace {

using testing::MakeMachine;
using testing::Seconds;

constexpr int kCount = 0xC100;
constexpr int kModeTwoRan = 0xC102;
constexpr int kBoots = 0xC212;

int Word(const MainRam& ram, int address) {
  return ram[address] | ram[address + 1] << 8;
}

TEST(MachineClock, MakesFiftyFramesASecondAndAnInterruptForEach) {
  auto machine = MakeMachine("machine_frames");
  if (!machine) GTEST_SKIP() << machine.error();
  machine->runUntil(Seconds(4));
  ASSERT_EQ(machine->mainRam()[0xC000], 'V') << "the cartridge did not start counting";
  const std::uint64_t frames = machine->frameCount();
  const int interrupts = Word(machine->mainRam(), kCount);
  // 3579545 / (228 * 313) = 50.16 frames a second.
  machine->runFor(Seconds(10));
  EXPECT_NEAR(static_cast<double>(machine->frameCount() - frames), 501.6, 0.5);
  const std::uint64_t later_frames = machine->frameCount();
  const int later_interrupts = Word(machine->mainRam(), kCount);
  EXPECT_EQ(later_interrupts - interrupts, static_cast<int>(later_frames - frames));
  machine->runFor(500 * MsxMachine::kCyclesPerFrame);
  EXPECT_EQ(machine->frameCount() - later_frames, 500u);
  EXPECT_EQ(Word(machine->mainRam(), kCount) - later_interrupts, 500);
  EXPECT_EQ(machine->mainRam()[kModeTwoRan], 1) << "mode 2 found no handler at (I * 256 + FFh)";
}

TEST(MachineClock, RunsOfAnyLengthEndWhereAskedWithoutDrift) {
  auto machine = MakeMachine("machine_sprites");
  if (!machine) GTEST_SKIP() << machine.error();
  std::uint64_t asked = 0;
  for (int run = 0; run < 5000; ++run) {
    const std::uint64_t cycles = 1 + (run * 7919) % 3000;
    machine->runFor(cycles);
    asked += cycles;
    // An instruction begun before the end runs whole: 23 T-states at most
    // (with the wait state), or an interrupt's acceptance.
    ASSERT_GE(machine->cycle(), asked);
    ASSERT_LT(machine->cycle(), asked + 32);
  }
  machine->runUntil(asked + 100);
  EXPECT_GE(machine->cycle(), asked + 100);
}

TEST(MachineClock, StandsStillWhilePaused) {
  auto machine = MakeMachine("machine_frames");
  if (!machine) GTEST_SKIP() << machine.error();
  machine->runFor(Seconds(3));
  const std::uint64_t cycle = machine->cycle();
  const std::uint64_t frames = machine->frameCount();
  machine->pause();
  machine->runFor(Seconds(1));
  machine->runUntil(Seconds(5));
  EXPECT_EQ(machine->cycle(), cycle);
  EXPECT_EQ(machine->frameCount(), frames);
  EXPECT_TRUE(machine->paused());
  machine->resume();
  machine->runFor(Seconds(1));
  EXPECT_GT(machine->frameCount(), frames + 49);
}

TEST(MachineClock, ResetKeepsRamAndPowerOnClearsIt) {
  auto machine = MakeMachine("machine_frames");
  if (!machine) GTEST_SKIP() << machine.error();
  machine->runFor(Seconds(4));
  ASSERT_EQ(machine->mainRam()[kBoots], 1);
  const std::uint64_t frames = machine->frameCount();
  const std::uint64_t cycle = machine->cycle();

  machine->reset();
  EXPECT_EQ(machine->mainRam()[0xC000], 'V') << "RAM as it was";
  EXPECT_GE(machine->cycle(), cycle) << "time goes on";
  EXPECT_EQ(machine->frameCount(), frames) << "frames go on";
  machine->runFor(Seconds(4));
  EXPECT_EQ(machine->mainRam()[kBoots], 2) << "the cartridge found its mark of the first boot";
  EXPECT_GT(machine->frameCount(), frames + 190);

  machine->powerOn();
  EXPECT_EQ(machine->mainRam()[kBoots], 0xFF) << "RAM as at power-on";
  machine->runFor(Seconds(4));
  EXPECT_EQ(machine->mainRam()[kBoots], 1);
  EXPECT_EQ(machine->mainRam()[0xC000], 'V') << "booted again";
}

TEST(MachineClock, GivesTheChosenRatesSamples) {
  for (int rate : {44100, 48000}) {
    auto machine = MakeMachine("machine_sprites", rate);
    if (!machine) GTEST_SKIP() << machine.error();
    EXPECT_EQ(machine->sampleRate(), rate);
    std::vector<float> samples;
    for (int frame = 0; frame < 250; ++frame) {
      machine->runFor(MsxMachine::kCyclesPerFrame);
      machine->takeSamples(samples);
    }
    // Five seconds less the part the band-limiting still holds back.
    const double seconds = 250.0 * MsxMachine::kCyclesPerFrame / MsxMachine::kCyclesPerSecond;
    EXPECT_NEAR(static_cast<double>(samples.size()), seconds * rate, rate / 50.0) << rate;
    float loudest = 0;
    for (float sample : samples) loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, 0.1f) << "the cartridge's tones were heard";
  }
}

}  // namespace
}  // namespace duvo::msx
