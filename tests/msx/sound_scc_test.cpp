// The wave chip's registers, waveforms, periods, volumes and enables, read
// back exactly through the steps it emits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "msx/sound/scc.h"
#include "tests/msx/sound_step_recorder.h"

namespace duvo::msx {
namespace {

// One channel's swing at full volume; a unit of output is 1/239 of it.
constexpr float kGain = 239.0f;

struct SccFixture {
  test::StepRecorder recorder;
  Scc scc;
  SccFixture() { scc.connect(&recorder, kGain); }

  void setChannel(int channel, int period, int volume) {
    scc.write(0, static_cast<std::uint8_t>(0x80 + 2 * channel), period & 0xFF);
    scc.write(0, static_cast<std::uint8_t>(0x81 + 2 * channel), (period >> 8) | 0xF0);
    scc.write(0, static_cast<std::uint8_t>(0x8A + channel), volume | 0xF0);
  }
  // A waveform that tells its positions apart: -128, -120, ..., 120.
  void writeRamp(int wave) {
    for (int i = 0; i < 32; ++i) {
      scc.write(0, static_cast<std::uint8_t>(32 * wave + i),
                static_cast<std::uint8_t>(8 * i - 128));
    }
  }
};

int rampSample(int position) {
  return 8 * (position % 32) - 128;
}

TEST(SccChannels, StepThroughTheirWaveEveryPeriodPlusOneCycles) {
  struct Case {
    int channel;
    int period;
    int volume;
  };
  for (const Case& c : std::vector<Case>{{0, 255, 15}, {1, 100, 8}, {2, 0xFFF, 1}, {3, 36, 15}}) {
    SCOPED_TRACE("channel " + std::to_string(c.channel) + " period " + std::to_string(c.period));
    SccFixture f;
    f.writeRamp(c.channel);
    f.setChannel(c.channel, c.period, c.volume);
    f.scc.write(0, 0x8F, static_cast<std::uint8_t>(1 << c.channel));
    const std::uint64_t length = c.period + 1u;  // frequency = clock / (32 * length)
    for (int n = 0; n < 70; ++n) {
      // Sampled mid-position, away from where merged steps may fall.
      const std::uint64_t at = n * length + length / 2;
      f.scc.renderUntil(at + 1);
      ASSERT_FLOAT_EQ(f.recorder.levelAt(at), static_cast<float>((rampSample(n) * c.volume) >> 4))
          << "position " << n;
    }
  }
}

TEST(SccChannels, TheFifthPlaysTheFourthsWaveAndDisabledOnesAreSilent) {
  SccFixture f;
  f.writeRamp(3);
  f.writeRamp(0);
  f.setChannel(0, 63, 15);  // set up, but not enabled
  f.setChannel(4, 63, 15);
  f.scc.write(0, 0x8F, 0xF0);  // the fifth only; bits 5-7 enable nothing
  for (int n = 0; n < 40; ++n) {
    const std::uint64_t at = n * 64u + 32;
    f.scc.renderUntil(at + 1);
    ASSERT_FLOAT_EQ(f.recorder.levelAt(at), static_cast<float>((rampSample(n) * 15) >> 4));
  }
  // Writing the fourth's wave changes the fifth's.
  f.scc.write(40 * 64, 0x60 + 8, 0x40);
  f.scc.renderUntil(72 * 64 + 33);
  EXPECT_FLOAT_EQ(f.recorder.levelAt(72 * 64 + 32), static_cast<float>((0x40 * 15) >> 4));
  f.scc.write(72 * 64 + 40, 0x8F, 0);
  EXPECT_FLOAT_EQ(f.recorder.levelAt(72 * 64 + 40), 0.0f);
}

TEST(SccRegisters, WaveMemoryReadsBackTheRestReadsFF) {
  Scc scc;
  for (int i = 0; i < 0x100; ++i) {
    scc.write(0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7 + 3));
  }
  for (int i = 0; i < 0x100; ++i) {
    EXPECT_EQ(scc.read(static_cast<std::uint8_t>(i)), i < 0x80 ? (i * 7 + 3) & 0xFF : 0xFF)
        << "offset " << i;
  }
}

TEST(SccRegisters, NinetyToNinetyFMirrorTheChannelRegisters) {
  SccFixture f;
  f.writeRamp(0);
  f.scc.write(0, 0x90, 15);  // period 15 through the mirror
  f.scc.write(0, 0x91, 0);
  f.scc.write(0, 0x9A, 15);
  f.scc.write(0, 0x9F, 1);
  for (int n = 0; n < 40; ++n) {
    const std::uint64_t at = n * 16u + 8;
    f.scc.renderUntil(at + 1);
    ASSERT_FLOAT_EQ(f.recorder.levelAt(at), static_cast<float>((rampSample(n) * 15) >> 4));
  }
  // A0h-FFh change nothing.
  for (int offset = 0xA0; offset < 0x100; ++offset) {
    f.scc.write(640, static_cast<std::uint8_t>(offset), 0);
  }
  for (int n = 40; n < 60; ++n) {
    const std::uint64_t at = n * 16u + 8;
    f.scc.renderUntil(at + 1);
    ASSERT_FLOAT_EQ(f.recorder.levelAt(at), static_cast<float>((rampSample(n) * 15) >> 4));
  }
}

TEST(SccRendering, MergesStepsOfVeryShortPeriodsIntoEightCycleTicks) {
  SccFixture f;
  f.writeRamp(0);
  f.setChannel(0, 0, 15);  // a new position every cycle
  f.scc.write(0, 0x8F, 1);
  f.scc.renderUntil(80000);
  EXPECT_LE(f.recorder.steps.size(), 80000u / 8 + 2);
  for (const test::Step& step : f.recorder.steps) {
    EXPECT_EQ(step.cycle % 8, 0u);
  }
}

}  // namespace
}  // namespace duvo::msx
