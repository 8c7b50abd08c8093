// The video chip's ports, flags and timing as its documentation and
// openMSX describe them.
#include "msx/video/video_chip.h"

#include <gtest/gtest.h>

#include <iterator>

#include "tests/msx/video/port_sequences.h"

namespace duvo::msx {
namespace {

using testing::PortOperation;
using testing::PortSequences;
using testing::PortStep;

constexpr std::uint64_t kLine = VideoChip::kCyclesPerLine;
constexpr std::uint64_t kFrame = VideoChip::kCyclesPerFrame;
// The start of the nth whole frame since power-on.
constexpr std::uint64_t FrameStart(int n) {
  return VideoChip::kFirstFrameCycle + n * kFrame;
}
constexpr std::uint64_t kInterruptCycle = FrameStart(0) + VideoChip::kInterruptCycle;

void WriteRegister(VideoChip& chip, std::uint64_t cycle, int number, std::uint8_t value) {
  chip.writeControl(cycle, value);
  chip.writeControl(cycle, static_cast<std::uint8_t>(0x80 | number));
}

TEST(VideoChipPorts, SequencesGiveTheDocumentedReads) {
  VideoChip chip;
  chip.setRegister(1, 0x80);
  for (int address = 0; address < static_cast<int>(kVramSize); ++address) {
    chip.vram()[address] = testing::InitialVram(address);
  }
  std::uint64_t cycle = 0;
  for (const testing::PortSequence& sequence : PortSequences()) {
    SCOPED_TRACE(sequence.name);
    for (std::size_t index = 0; index < sequence.steps.size(); ++index) {
      const PortStep& step = sequence.steps[index];
      cycle += 40;
      switch (step.operation) {
        case PortOperation::WriteControl:
          chip.writeControl(cycle, step.value);
          break;
        case PortOperation::WriteData:
          chip.writeData(cycle, step.value);
          break;
        case PortOperation::ReadData:
          EXPECT_EQ(chip.readData(cycle), step.value) << "step " << index;
          break;
        case PortOperation::ReadStatus:
          chip.readStatus(cycle);
          break;
      }
    }
  }
  for (int number = 0; number < 8; ++number) {
    EXPECT_EQ(chip.registerValue(number), testing::kRegistersAfterSequences[number])
        << "register " << number;
  }
}

void SetAddress(VideoChip& chip, std::uint64_t cycle, int address, bool for_writing) {
  chip.writeControl(cycle, static_cast<std::uint8_t>(address & 0xFF));
  chip.writeControl(cycle, static_cast<std::uint8_t>((address >> 8) | (for_writing ? 0x40 : 0)));
}

// With register 1's bit 7 cleared (4 K DRAMs) an address reaches the cell
// that another address reaches with it set, as openMSX showed for writes
// made in one mode and read back in the other.
TEST(VideoChipVram, FourKilobyteModeReachesTheSameCellsAtOtherAddresses) {
  struct Cell {
    int address_in_4k_mode, address_in_16k_mode;
  };
  constexpr Cell kCells[] = {{0x0000, 0x0000}, {0x0005, 0x0005}, {0x0040, 0x0080},
                             {0x1000, 0x0040}, {0x1045, 0x00C5}, {0x0FC0, 0x1F80},
                             {0x0FFF, 0x1FBF}, {0x2040, 0x2080}, {0x3FFF, 0x3FFF}};
  VideoChip chip;
  std::uint64_t cycle = 0;
  WriteRegister(chip, cycle, 1, 0x80);
  for (std::size_t index = 0; index < std::size(kCells); ++index) {
    SetAddress(chip, cycle += 40, kCells[index].address_in_16k_mode, true);
    chip.writeData(cycle += 40, static_cast<std::uint8_t>(0x10 + index));
  }
  WriteRegister(chip, cycle += 40, 1, 0x00);
  for (std::size_t index = 0; index < std::size(kCells); ++index) {
    SetAddress(chip, cycle += 40, kCells[index].address_in_4k_mode, false);
    EXPECT_EQ(chip.readData(cycle += 40), 0x10 + index) << "in 4 K mode, case " << index;
    EXPECT_EQ(chip.vram()[kCells[index].address_in_4k_mode], 0x10 + index);
    SetAddress(chip, cycle += 40, kCells[index].address_in_4k_mode, true);
    chip.writeData(cycle += 40, static_cast<std::uint8_t>(0x80 + index));
  }
  WriteRegister(chip, cycle += 40, 1, 0xC0);
  for (std::size_t index = 0; index < std::size(kCells); ++index) {
    SetAddress(chip, cycle += 40, kCells[index].address_in_16k_mode, false);
    EXPECT_EQ(chip.readData(cycle += 40), 0x80 + index) << "in 16 K mode, case " << index;
  }
}

TEST(VideoChipFrame, FrameFlagRisesAtTheEndOfTheActiveLinesAndAReadClearsIt) {
  VideoChip chip;
  WriteRegister(chip, 0, 1, 0x40);  // display on, interrupts off
  EXPECT_EQ(chip.nextInterruptCycle(), 59541u) << "openMSX's first frame flag";
  chip.runUntil(kInterruptCycle - 1);
  EXPECT_EQ(chip.statusValue() & 0x80, 0);
  chip.runUntil(kInterruptCycle);
  EXPECT_EQ(chip.statusValue() & 0x80, 0x80);
  EXPECT_FALSE(chip.interruptLine()) << "register 1 does not enable it";
  EXPECT_EQ(chip.nextInterruptCycle(), kInterruptCycle + kFrame);

  // Enabling it with the flag up raises the line at once.
  WriteRegister(chip, kInterruptCycle + 10, 1, 0x60);
  EXPECT_TRUE(chip.interruptLine());
  EXPECT_EQ(chip.readStatus(kInterruptCycle + 20) & 0x80, 0x80);
  EXPECT_FALSE(chip.interruptLine());
  EXPECT_EQ(chip.readStatus(kInterruptCycle + 30) & 0x80, 0) << "cleared by the read";

  chip.runUntil(kInterruptCycle + kFrame);
  EXPECT_TRUE(chip.interruptLine());
  // Disabling it drops the line and keeps the flag.
  WriteRegister(chip, kInterruptCycle + kFrame + 10, 1, 0x40);
  EXPECT_FALSE(chip.interruptLine());
  EXPECT_EQ(chip.statusValue() & 0x80, 0x80);
}

TEST(VideoChipFrame, PictureIsHandedOutWholeOnceItsLastLineIsDrawn) {
  VideoChip chip;
  WriteRegister(chip, 0, 7, 0x04);
  const std::uint64_t complete =
      FrameStart(0) + (kPictureHeight - 1) * kLine + VideoChip::kLineDrawCycle;
  chip.runUntil(complete - 1);
  EXPECT_EQ(chip.frameCount(), 0u);
  EXPECT_EQ(chip.picture()[0], 1) << "nothing shown yet";
  chip.runUntil(complete);
  EXPECT_EQ(chip.frameCount(), 1u);
  EXPECT_EQ(chip.picture()[0], 4);
  EXPECT_EQ(chip.picture()[kPictureWidth * kPictureHeight - 1], 4);

  // The next frame's changes stay out of the picture until it is whole.
  WriteRegister(chip, FrameStart(1) + 5, 7, 0x06);
  chip.runUntil(kFrame + complete - 1);
  EXPECT_EQ(chip.picture()[0], 4);
  chip.runUntil(kFrame + complete);
  EXPECT_EQ(chip.frameCount(), 2u);
  EXPECT_EQ(chip.picture()[0], 6);

  chip.runUntil(10);  // time never goes back
  EXPECT_EQ(chip.cycle(), kFrame + complete);
  EXPECT_EQ(chip.frameCount(), 2u);
}

TEST(VideoChipFrame, ChangesInTheMiddleOfAFrameShowFromTheirLineOn) {
  VideoChip chip;
  WriteRegister(chip, 0, 7, 0x04);
  // Just before line 100's moment of drawing, and at line 150's.
  WriteRegister(chip, FrameStart(0) + 100 * kLine + VideoChip::kLineDrawCycle - 1, 7, 0x09);
  WriteRegister(chip, FrameStart(0) + 150 * kLine + VideoChip::kLineDrawCycle, 7, 0x0A);
  chip.runUntil(FrameStart(1));
  const VideoChip::Picture& picture = chip.picture();
  EXPECT_EQ(picture[99 * kPictureWidth], 4);
  EXPECT_EQ(picture[100 * kPictureWidth], 9);
  EXPECT_EQ(picture[150 * kPictureWidth], 9);
  EXPECT_EQ(picture[151 * kPictureWidth], 10);
}

// Graphic I with sprites made to meet or crowd on chosen lines.
class VideoChipSprites : public ::testing::Test {
 protected:
  static constexpr int kAttributes = 0x1B00;
  static constexpr int kPatterns = 0x3800;
  void SetUp() override {
    WriteRegister(chip_, 0, 1, 0x40);
    WriteRegister(chip_, 0, 5, 0x36);
    WriteRegister(chip_, 0, 6, 0x07);
    for (int row = 0; row < 8; ++row) chip_.vram()[kPatterns + row] = 0xFF;
    for (int number = 0; number < 32; ++number) Place(number, 200, 0);
  }
  void Place(int number, int y, int x) {
    chip_.vram()[kAttributes + number * 4] = static_cast<std::uint8_t>(y);
    chip_.vram()[kAttributes + number * 4 + 1] = static_cast<std::uint8_t>(x);
    chip_.vram()[kAttributes + number * 4 + 2] = 0;
    chip_.vram()[kAttributes + number * 4 + 3] = 15;
  }
  VideoChip chip_;
};

TEST_F(VideoChipSprites, FifthSpriteNumberStaysUntilTheStatusIsRead) {
  // Sprites 3-7 on lines 11-18, sprites 20-24 lower on 61-68.
  for (int number = 3; number < 8; ++number) Place(number, 10, number * 20);
  for (int number = 20; number < 25; ++number) Place(number, 60, number * 8);
  chip_.runUntil(FrameStart(0) + (kPictureTop + 40) * kLine);
  EXPECT_EQ(chip_.statusValue() & 0x7F, 0x40 | 7);
  chip_.runUntil(FrameStart(1));
  EXPECT_EQ(chip_.readStatus(FrameStart(1)) & 0x7F, 0x40 | 7) << "the first one stays";
  // Read in the next frame between the two crowded stretches: the lower one's.
  chip_.readStatus(FrameStart(1) + (kPictureTop + 40) * kLine);
  chip_.runUntil(FrameStart(2));
  EXPECT_EQ(chip_.statusValue() & 0x7F, 0x40 | 24);
}

TEST_F(VideoChipSprites, WithoutAFifthSpriteTheNumberIsTheLastOneScanned) {
  Place(9, 208, 0);
  chip_.runUntil(FrameStart(1));
  EXPECT_EQ(chip_.statusValue() & 0x7F, 9) << "stopped at Y = 208";
  Place(9, 200, 0);
  chip_.readStatus(FrameStart(1));
  chip_.runUntil(FrameStart(2));
  EXPECT_EQ(chip_.statusValue() & 0x7F, 31) << "every sprite scanned";
}

TEST_F(VideoChipSprites, CollisionNeedsTwoSpritesOnOneVisiblePixel) {
  Place(0, 50, 100);
  Place(1, 50, 108);  // side by side: no common pixel
  EXPECT_EQ(chip_.readStatus(FrameStart(1)) & 0x20, 0);
  Place(1, 57, 107);  // one pixel in common
  EXPECT_EQ(chip_.readStatus(FrameStart(2)) & 0x20, 0x20);
}

}  // namespace
}  // namespace duvo::msx
