// The capture of a cartridge's run on openMSX: everything it keeps comes
// back whole, and the sound is the tone the cartridge plays.
#include <gtest/gtest.h>

#include "tests/msx/openmsx/openmsx_capture.h"

namespace duvo::testing {
namespace {

TEST(OpenMsxCapture, KeepsPictureMemoryAndSound) {
  CaptureOptions options;
  options.sound_from = 3.0;
  const auto capture = CaptureOrSkip("openmsx_tone", options);
  if (!capture) GTEST_SKIP() << capture.error();
  EXPECT_EQ(capture->picture.width, 320);
  EXPECT_EQ(capture->picture.height, 240);
  EXPECT_EQ(capture->ram[0xC000], 'V') << "the cartridge ran";
  EXPECT_EQ(capture->registers[7] & 0x0F, 4) << "C-BIOS's screen, left as it was";

  const Sound sound = ReadSound(capture->sound);
  ASSERT_EQ(sound.rate, 44100);
  ASSERT_GE(sound.samples.size(), 40000u) << "about a second";
  // Rising crossings of the tone's mean, over whole periods.
  long long sum = 0;
  for (std::int16_t sample : sound.samples) sum += sample;
  const double mean = static_cast<double>(sum) / static_cast<double>(sound.samples.size());
  std::size_t first = 0, last = 0;
  int crossings = 0;
  for (std::size_t i = 1; i < sound.samples.size(); ++i) {
    if (sound.samples[i - 1] < mean && sound.samples[i] >= mean) {
      if (crossings++ == 0) first = i;
      last = i;
    }
  }
  ASSERT_GT(crossings, 100);
  const double frequency = (crossings - 1) * sound.rate / static_cast<double>(last - first);
  EXPECT_NEAR(frequency, 3579545.0 / 32 / 254, 2.0);
}

}  // namespace
}  // namespace duvo::testing
