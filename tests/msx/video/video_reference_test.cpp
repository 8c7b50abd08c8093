// The video chip against openMSX: each cartridge of ours runs on openMSX's
// C-BIOS MSX1; its registers and VRAM are then given to our chip, whose
// picture and status must be openMSX's, pixel for pixel by colour class.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "msx/video/video_chip.h"
#include "tests/msx/openmsx/colour_classes.h"
#include "tests/msx/openmsx/openmsx_capture.h"
#include "tests/msx/video/port_sequences.h"

namespace duvo::msx {
namespace {

using testing::CaptureOrSkip;

constexpr int kFinished = 0xC000;
constexpr int kFinalStatus = 0xC001;
constexpr int kRecords = 0xC100;

class VideoReference : public ::testing::TestWithParam<std::string> {};

TEST_P(VideoReference, PictureAndStatusAreOpenMsxs) {
  const auto capture = CaptureOrSkip(GetParam());
  if (!capture) GTEST_SKIP() << capture.error();
  ASSERT_EQ(capture->ram[kFinished], 'V') << "the cartridge did not finish";

  VideoChip chip;
  std::copy(capture->vram.begin(), capture->vram.end(), chip.vram().begin());
  for (int number = 0; number < 8; ++number) chip.setRegister(number, capture->registers[number]);
  chip.runUntil(3 * VideoChip::kCyclesPerFrame);

  const testing::ColourClassComparison comparison =
      testing::CompareColourClasses(chip.picture(), kPictureWidth, capture->picture);
  EXPECT_EQ(comparison.mismatched_pixels, 0) << comparison.description;
  EXPECT_EQ(chip.statusValue(), capture->status) << "as openMSX's status reads now";
  EXPECT_EQ(chip.statusValue() & 0x7F, capture->ram[kFinalStatus] & 0x7F)
      << "as the cartridge read it";
}

INSTANTIATE_TEST_SUITE_P(
    Cartridges, VideoReference,
    ::testing::Values("video_graphic1", "video_graphic1_black_border", "video_blanked",
                      "video_graphic2", "video_graphic2_thirds", "video_graphic2_names",
                      "video_graphic2_patterns", "video_graphic2_swapped", "video_multicolor",
                      "video_multicolor_thirds", "video_multicolor_thirds_masked", "video_text",
                      "video_text_transparent", "video_text_stripes", "video_text_graphic2",
                      "video_text_graphic2_masked", "video_sprites_size0", "video_sprites_size1",
                      "video_sprites_size2", "video_sprites_size3", "video_sprites_terminator",
                      "video_sprites_transparent", "video_sprites_beyond_edges",
                      "video_sprites_beyond_edges_magnified"),
    [](const auto& info) { return info.param; });

// The port sequences' reads, final registers and VRAM on openMSX are those
// the table expects and our chip gives.
TEST(VideoPortSequencesOnOpenMsx, ReadsRegistersAndVramAgree) {
  const auto capture = CaptureOrSkip("video_port_sequences");
  if (!capture) GTEST_SKIP() << capture.error();
  ASSERT_EQ(capture->ram[kFinished], 'V') << "the cartridge did not finish";

  VideoChip chip;
  for (int address = 0; address < static_cast<int>(kVramSize); ++address) {
    chip.vram()[address] = testing::InitialVram(address);
  }
  int record = kRecords;
  std::uint64_t cycle = 0;
  for (const testing::PortSequence& sequence : testing::PortSequences()) {
    SCOPED_TRACE(sequence.name);
    for (const testing::PortStep& step : sequence.steps) {
      cycle += 40;
      switch (step.operation) {
        case testing::PortOperation::WriteControl:
          chip.writeControl(cycle, step.value);
          break;
        case testing::PortOperation::WriteData:
          chip.writeData(cycle, step.value);
          break;
        case testing::PortOperation::ReadData:
          EXPECT_EQ(capture->ram[record++], step.value) << "openMSX's read " << record - kRecords;
          chip.readData(cycle);
          break;
        case testing::PortOperation::ReadStatus:
          chip.readStatus(cycle);
          break;
      }
    }
  }
  for (int number = 0; number < 8; ++number) {
    EXPECT_EQ(capture->registers[number], chip.registerValue(number)) << "register " << number;
  }
  int differing = 0;
  for (int address = 0; address < static_cast<int>(kVramSize); ++address) {
    if (capture->vram[address] != chip.vram()[address] && differing++ < 5) {
      ADD_FAILURE() << "VRAM " << std::hex << address << ": openMSX " << int{capture->vram[address]}
                    << ", ours " << int{chip.vram()[address]};
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace duvo::msx
