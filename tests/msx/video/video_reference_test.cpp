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
    ::testing::Values("video_graphic1", "video_graphic1_black_border", "video_graphic1_4k",
                      "video_blanked", "video_graphic2", "video_graphic2_thirds",
                      "video_graphic2_names", "video_graphic2_patterns", "video_graphic2_swapped",
                      "video_multicolor", "video_multicolor_thirds",
                      "video_multicolor_thirds_masked", "video_text", "video_text_transparent",
                      "video_text_stripes", "video_text_stripes_graphic2", "video_text_graphic2",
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
  chip.setRegister(1, 0x80);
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

// The timing cartridge's register writes, replayed on our chip at the
// moments openMSX made them, land on openMSX's lines; and each frame flag
// rises between the two polls of openMSX's that saw it clear and set.
TEST(VideoTimingOnOpenMsx, ChangesLandOnItsLinesAndFlagsRiseAtItsMoments) {
  testing::CaptureOptions options;
  options.trace_labels = {"found", "timed_out"};
  options.trace_from = 3.5;
  const auto capture = CaptureOrSkip("video_timing", options);
  if (!capture) GTEST_SKIP() << capture.error();
  ASSERT_EQ(capture->ram[kFinished], 'V') << "the cartridge did not finish";
  ASSERT_GT(capture->hits.size(), 100u);

  // A poll is IN (12 T-states with the M1 wait, reading at its 9th), RLA and
  // JR: 30 a round; `found` comes 25 after the start of the IN that saw it.
  constexpr std::uint64_t kSeen = 25 - 9, kRound = 30;
  // An OUT writes at its 9th T-state.
  constexpr std::uint64_t kWrite = 9;
  VideoChip flags;
  int polls = 0;
  for (const testing::BreakpointHit& hit : capture->hits) {
    if (hit.label != "found") continue;
    flags.runUntil(hit.cycle - kSeen - kRound);
    EXPECT_GT(flags.nextInterruptCycle(), hit.cycle - kSeen - kRound) << "poll at " << hit.cycle;
    EXPECT_LE(flags.nextInterruptCycle(), hit.cycle - kSeen) << "poll at " << hit.cycle;
    ++polls;
  }
  EXPECT_GT(polls, 20);

  VideoChip chip;
  chip.setRegister(1, 0x80);  // the mode openMSX's VRAM was read back in
  std::copy(capture->vram.begin(), capture->vram.end(), chip.vram().begin());
  for (const testing::BreakpointHit& hit : capture->hits) {
    if (hit.label != "timed_out") continue;
    chip.writeControl(hit.cycle + kWrite - 17, static_cast<std::uint8_t>(hit.hl & 0xFF));
    chip.writeControl(hit.cycle + kWrite, static_cast<std::uint8_t>(hit.hl >> 8));
  }
  // openMSX's frames begin 45 lines before ours; its screenshot is of the
  // last one ended, which is our last whole one at that moment.
  constexpr std::uint64_t kFrame = VideoChip::kCyclesPerFrame;
  constexpr std::uint64_t kTheirFirst =
      VideoChip::kFirstFrameCycle - 45 * VideoChip::kCyclesPerLine;
  const std::uint64_t moment = static_cast<std::uint64_t>(options.seconds * 3579545.0);
  const std::uint64_t their_end = kTheirFirst + (moment - kTheirFirst) / kFrame * kFrame;
  chip.runUntil(their_end);
  const std::uint64_t frame_start = their_end - kFrame + 45 * VideoChip::kCyclesPerLine;

  // A line changed in its middle shows the change from there on in openMSX,
  // on the whole line or the next in ours: those lines are left out.
  VideoChip::Picture ours = chip.picture();
  testing::PngPicture theirs = capture->picture;
  int lines_left_out = 0;
  for (const testing::BreakpointHit& hit : capture->hits) {
    if (hit.label != "timed_out" || hit.cycle + kWrite < frame_start) continue;
    const std::uint64_t line = (hit.cycle + kWrite - frame_start) / VideoChip::kCyclesPerLine;
    if (line >= static_cast<std::uint64_t>(kPictureHeight)) continue;
    ++lines_left_out;
    for (int x = 0; x < kPictureWidth; ++x) {
      ours[line * kPictureWidth + x] = 0;  // an index our pictures never hold
      const std::size_t at = (line * kPictureWidth + x) * 3;
      theirs.rgb[at] = 0x12, theirs.rgb[at + 1] = 0x34, theirs.rgb[at + 2] = 0x56;
    }
  }
  EXPECT_GE(lines_left_out, 6) << "changes within the picture";
  const testing::ColourClassComparison comparison =
      testing::CompareColourClasses(ours, kPictureWidth, theirs);
  EXPECT_EQ(comparison.mismatched_pixels, 0) << comparison.description;
}

}  // namespace
}  // namespace duvo::msx
