// The sound generator's registers, tones, noise, envelopes, mixer and ports,
// read back exactly through the steps it emits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "msx/sound/psg.h"
#include "tests/msx/sound_step_recorder.h"

namespace duvo::msx {
namespace {

constexpr float kGain = 1.0f;

struct PsgFixture {
  test::StepRecorder recorder;
  Psg psg{recorder, kGain};
  std::uint64_t cycle = 0;

  void write(int reg, int value) {
    psg.writeAddress(cycle, static_cast<std::uint8_t>(reg));
    psg.writeData(cycle, static_cast<std::uint8_t>(value));
  }
  std::uint8_t read(int reg) {
    psg.writeAddress(cycle, static_cast<std::uint8_t>(reg));
    return psg.readData(cycle);
  }
};

struct ToneCase {
  int channel;
  int period;
  std::uint64_t halfPeriodCycles;  // clock / (16 * period) Hz, period 0 as 1
};

TEST(PsgTone, ChangesLevelEveryHalfPeriodOnItsChannelOnly) {
  for (const ToneCase& c : std::vector<ToneCase>{{0, 0, 16},
                                                 {0, 1, 16},
                                                 {1, 2, 32},
                                                 {2, 37, 592},
                                                 {0, 254, 4064},
                                                 {1, 0x123, 0x123 * 16},
                                                 {2, 0xFFF, 0xFFF * 16}}) {
    SCOPED_TRACE("channel " + std::to_string(c.channel) + " period " + std::to_string(c.period));
    PsgFixture f;
    f.write(2 * c.channel, c.period & 0xFF);
    f.write(2 * c.channel + 1, (c.period >> 8) | 0xF0);  // the top bits do not count
    f.write(7, 0xB8 | (7 & ~(1 << c.channel)));
    f.write(8 + c.channel, 15);
    const std::uint64_t start = f.cycle;
    f.psg.renderUntil(start + 9 * c.halfPeriodCycles + 1);
    ASSERT_EQ(f.recorder.steps.size(), 9u);  // the tone starts low
    for (std::size_t i = 0; i < f.recorder.steps.size(); ++i) {
      EXPECT_EQ(f.recorder.steps[i].cycle, start + (i + 1) * c.halfPeriodCycles);
      EXPECT_FLOAT_EQ(f.recorder.steps[i].delta, (i % 2 == 0 ? 1.0f : -1.0f) * kGain);
    }
  }
}

TEST(PsgNoise, IsASeventeenBitShiftRegisterStepping32CyclesPerPeriod) {
  for (int period : {0, 1, 5, 31}) {
    SCOPED_TRACE("noise period " + std::to_string(period));
    PsgFixture f;
    f.write(6, period | 0xE0);
    f.write(7, 0xB7);  // noise on channel A only
    f.write(8, 15);
    const std::uint64_t bitCycles = 32 * static_cast<std::uint64_t>(std::max(period, 1));
    std::vector<int> bits;
    for (int n = 0; n < 3000; ++n) {
      f.psg.renderUntil((n + 1) * bitCycles + bitCycles / 2);
      bits.push_back(f.recorder.levelAt((n + 1) * bitCycles + bitCycles / 2) > 0.5f ? 1 : 0);
    }
    for (const test::Step& step : f.recorder.steps) {
      EXPECT_EQ(step.cycle % bitCycles, 0u);
    }
    int ones = 0;
    for (std::size_t n = 0; n + 17 < bits.size(); ++n) {
      ASSERT_EQ(bits[n + 17], bits[n] ^ bits[n + 3]) << "bit " << n;
      ones += bits[n];
    }
    EXPECT_NEAR(ones / 3000.0, 0.5, 0.05);
  }
}

// Each shape as the envelope steps run through three cycles: D is 31 down
// to 0, U is 0 up to 31, L holds 0 and H holds 31.
struct EnvelopeCase {
  int shape;
  std::string cycles;
};

TEST(PsgEnvelope, EachShapeStepsThrough32LevelsOnePeriodEach) {
  const std::vector<EnvelopeCase> cases = {
      {0, "DLL"},  {1, "DLL"},  {2, "DLL"},  {3, "DLL"},  {4, "ULL"},  {5, "ULL"},
      {6, "ULL"},  {7, "ULL"},  {8, "DDD"},  {9, "DLL"},  {10, "DUD"}, {11, "DHH"},
      {12, "UUU"}, {13, "UHH"}, {14, "UDU"}, {15, "ULL"},
  };
  for (int period : {0, 1, 3, 300}) {
    for (const EnvelopeCase& c : cases) {
      SCOPED_TRACE("shape " + std::to_string(c.shape) + " period " + std::to_string(period));
      PsgFixture f;
      f.write(7, 0xBF);  // tone and noise off: the channel shows the envelope
      f.write(8, 0x1F);
      f.write(11, period & 0xFF);
      f.write(12, period >> 8);
      f.cycle = 160;  // off the tick boundary: the envelope restarts with the write
      f.write(13, c.shape | 0xF0);
      const std::uint64_t start = 160 / 16 * 16 + 16;
      const std::uint64_t stepCycles = 16 * static_cast<std::uint64_t>(std::max(period, 1));
      for (int n = 0; n < 96; ++n) {
        const int s = n % 32;
        int expected = 0;
        switch (c.cycles[static_cast<std::size_t>(n / 32)]) {
          case 'D':
            expected = 31 - s;
            break;
          case 'U':
            expected = s;
            break;
          case 'L':
            expected = 0;
            break;
          case 'H':
            expected = 31;
            break;
        }
        // The first step lasts one period from the write's tick.
        const std::uint64_t at = start - 16 + n * stepCycles + stepCycles / 2;
        f.psg.renderUntil(at + 1);
        ASSERT_FLOAT_EQ(f.recorder.levelAt(at), Psg::volumeLevel(expected) * kGain) << "step " << n;
      }
    }
  }
}

TEST(PsgVolume, FollowsTheReferenceMachinesLogarithmicTable) {
  // The reference machine's recorded levels of the fixed volumes 1-15 and
  // of envelope steps 1 and 30, in dB below full volume.
  const double fixed[16] = {0,      -42.15, -39.13, -36.12, -33.11, -30.10, -27.09, -24.08,
                            -21.07, -18.06, -15.05, -12.04, -9.03,  -6.02,  -3.01,  0};
  for (int volume = 1; volume < 16; ++volume) {
    PsgFixture f;
    f.write(7, 0xBF);
    f.write(8, volume | 0xE0);  // bits 5-7 do not count
    EXPECT_NEAR(20 * std::log10(f.recorder.levelAt(0) / kGain), fixed[volume], 0.05)
        << "volume " << volume;
  }
  PsgFixture silent;
  silent.write(7, 0xBF);
  silent.write(8, 0);
  EXPECT_EQ(silent.recorder.levelAt(0), 0.0f);
  EXPECT_EQ(Psg::volumeLevel(0), 0.0f);
  EXPECT_NEAR(20 * std::log10(Psg::volumeLevel(1)), -45.16, 0.05);
  EXPECT_NEAR(20 * std::log10(Psg::volumeLevel(30)), -1.50, 0.05);
}

TEST(PsgMixer, ToneAndNoiseGateEachOtherAndBothOffLeaveTheVolume) {
  PsgFixture f;
  f.write(0, 100);  // channel A: tone and noise
  f.write(6, 1);
  f.write(8, 15);
  f.write(2, 7);  // channel B: neither, a steady level
  f.write(9, 10);
  f.write(4, 3);  // channel C: tone only, but silent
  f.write(10, 0);
  f.write(7, 0x80 | 0x02 | 0x10 | 0x20);  // A: tone and noise; B: neither; C: tone
  const float steady = Psg::volumeLevel(21);
  int noiseChanges = 0;
  float previous = -1;
  for (std::uint64_t cycle = 8; cycle < 100 * 16 * 8; cycle += 16) {
    f.psg.renderUntil(cycle + 1);
    const float level = f.recorder.levelAt(cycle);
    const bool toneHigh = (cycle / (16 * 100)) % 2 == 1;
    if (!toneHigh) {
      ASSERT_NEAR(level, steady, 1e-6) << "cycle " << cycle;
    } else {
      ASSERT_TRUE(std::abs(level - steady) < 1e-6 || std::abs(level - steady - 1) < 1e-6)
          << "cycle " << cycle;
      noiseChanges += std::abs(level - previous) > 0.5f && previous >= 0;
    }
    previous = level;
  }
  EXPECT_GT(noiseChanges, 50);
}

TEST(PsgRegisters, ReadBackAsTheReferenceMachineDoes) {
  PsgFixture f;
  for (int reg = 0; reg < 14; ++reg) {
    f.write(reg, 0xFF);
    EXPECT_EQ(f.read(reg), reg == 7 ? 0xBF : 0xFF) << "register " << reg;
  }
  // The mixer's port bits always read A as input, B as output.
  for (auto [written, read] :
       std::vector<std::pair<int, int>>{{0x00, 0x80}, {0x40, 0x80}, {0xC0, 0x80}, {0x3F, 0xBF}}) {
    f.write(7, written);
    EXPECT_EQ(f.read(7), read) << "register 7 written " << written;
  }
  // Only the address's low four bits count.
  f.write(0, 0x55);
  EXPECT_EQ(f.read(0x10), 0x55);
  f.write(0x10, 0x77);
  EXPECT_EQ(f.read(0), 0x77);
  // Port B reads what was written.
  f.write(15, 0x34);
  EXPECT_EQ(f.read(15), 0x34);
}

TEST(PsgPorts, PortAReadsTheSelectedJoystickThroughPortBsPins) {
  // Port B written, port A read with nothing plugged in: the reference
  // machine's answers.
  const std::vector<std::pair<int, int>> unplugged = {
      {0x8F, 0xBF}, {0xCF, 0xBF}, {0x80, 0x8F}, {0xC0, 0x8F}, {0x0F, 0xBF},
      {0x4F, 0xBF}, {0x81, 0x9F}, {0x82, 0xAF}, {0x84, 0x8F}, {0x88, 0x8F},
      {0xC1, 0x8F}, {0xC2, 0x8F}, {0xC4, 0x9F}, {0xC8, 0xAF}};
  PsgFixture f;
  for (auto [portB, portA] : unplugged) {
    f.write(15, portB);
    EXPECT_EQ(f.read(14), portA) << "port B " << portB;
  }
  // Up held on port 1, trigger B on port 2.
  f.psg.setJoystick(1, 0x3E);
  f.psg.setJoystick(2, 0x1F);
  f.write(15, 0x8F);
  EXPECT_EQ(f.read(14), 0xBE);
  f.write(15, 0xCF);
  EXPECT_EQ(f.read(14), 0x9F);
  f.write(14, 0x00);  // port A ignores writes
  EXPECT_EQ(f.read(14), 0x9F);
}

}  // namespace
}  // namespace duvo::msx
