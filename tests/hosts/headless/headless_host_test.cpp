/*
 * Checks the scripted headless host from two sides. Some tests call the host directly and step its
 * clock with waitForInput; others run a small program through RunHeadless and look at the exit
 * status and the files that the script wrote into the run's folder. The clock is simulated, so
 * exact times can be compared. The tests for each screen mode draw first and then wait past the
 * time of the dump, so that the picture is complete when the script takes it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/key_names.h"
#include "platform/internal/machine.h"
#include "platform/internal/screen.h"
#include "tests/support/headless_run.h"
#include "tests/support/png_file.h"

namespace duvo {
namespace {

using testing::HeadlessRun;
using testing::MakeTemporaryFolder;
using testing::RunHeadless;

// Fills in a fixed start time unless the caller gave one, which keeps wall clock results
// independent of the day of the test.
std::unique_ptr<Host> Headless(const std::string& script, HeadlessOptions options = {}) {
  if (!options.start_time) options.start_time = LocalTime{1999, 9, 29, 12, 0, 0, 0};
  return MakeHeadlessHost(script, options);
}

// The status a ProgramEnd out of the host carries, or -1 when none came.
int EndStatusOf(const std::function<void()>& call) {
  // Other exceptions pass through and fail the test, so -1 means that the call returned normally.
  try {
    call();
  } catch (const ProgramEnd& end) {
    return end.exit_status;
  }
  return -1;
}

TEST(HeadlessClockTest, MovesOnlyToScriptEventsAndDeadlines) {
  // Waits in a script add up: a comes at 13.5 and Up at 13.5 + 1 = 14.5.
  auto host = Headless("wait 13.5\ntype a\nwait 1\npress Up\n");
  EXPECT_EQ(host->now(), 0);
  // The deadline comes before the first event, so the wait returns empty and the clock stops at 5
  // without touching the script.
  EXPECT_FALSE(host->waitForInput(5).has_value());
  EXPECT_EQ(host->now(), 5);
  // A deadline already passed leaves the clock where it is.
  EXPECT_FALSE(host->waitForInput(2).has_value());
  EXPECT_EQ(host->now(), 5);

  const auto a = host->waitForInput(kForever);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->character, 'a');
  EXPECT_EQ(host->now(), 13.5);

  // An event due exactly at the deadline is delivered.
  const auto up = host->waitForInput(14.5);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->scan_code, 72);
  EXPECT_EQ(host->now(), 14.5);
}

TEST(HeadlessClockTest, EndsWithStatusThreeSixtySecondsAfterTheLastLine) {
  auto host = Headless("wait 2\ntype a\n");
  ASSERT_TRUE(host->waitForInput(kForever).has_value());
  EXPECT_FALSE(host->waitForInput(61.5).has_value());
  // The last line falls at 2, so the end comes at 2 + 60 = 62. A wait to 61.5 still returns, while
  // one whose deadline is 62 itself no longer does.
  EXPECT_EQ(EndStatusOf([&] { host->waitForInput(62); }), 3);
  EXPECT_EQ(host->now(), 62);

  auto forever = Headless("");
  EXPECT_EQ(EndStatusOf([&] { forever->waitForInput(kForever); }), 3);
  // An empty script counts its sixty seconds from 0, and a wait without a deadline stops there as
  // well.
  EXPECT_EQ(forever->now(), 60);
}

TEST(HeadlessClockTest, WallClockRunsFromTheStartTime) {
  auto host = Headless("wait 13.5\nkey a\n");
  ASSERT_TRUE(host->waitForInput(kForever).has_value());
  // 12:00:00 plus 13.5 seconds is 12:00:13 and 50 hundredths.
  const LocalTime time = host->wallClock();
  EXPECT_EQ(time.year, 1999);
  EXPECT_EQ(time.month, 9);
  EXPECT_EQ(time.day, 29);
  EXPECT_EQ(time.hour, 12);
  EXPECT_EQ(time.minute, 0);
  EXPECT_EQ(time.second, 13);
  EXPECT_EQ(time.hundredths, 50);
}

TEST(HeadlessClockTest, AnOutsideProgramHoldsTheClock) {
  auto host = Headless("wait 1\nkey a\n");
  EXPECT_FALSE(host->waitForInput(0.5).has_value());
  // The shell sleeps in real time, which must not count: the clock is still at 0.5 afterwards, and
  // the key due at 1 arrives on time.
  const auto result = host->runProgram({"/bin/sh", "-c", "sleep 0.2; exit 4"});
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->status, 4);
  EXPECT_EQ(host->now(), 0.5);
  const auto a = host->waitForInput(kForever);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(host->now(), 1);
}

TEST(HeadlessRunTest, DeliversKeysInOrderWhenTheProgramWaits) {
  std::vector<std::string> keys;
  double end_seconds = -1;
  const HeadlessRun run =
      RunHeadless("wait 1\ntype a \nkey Up\nkey Shift\nkey F12\nwait 0.5\nkey Esc\n", [&] {
        for (;;) {
          const std::string key = PollKey();
          if (key.empty()) continue;
          keys.push_back(key);
          if (key == "\x1B") break;
        }
        end_seconds = CurrentHost().now();
      });
  EXPECT_EQ(run.exit_status, 0);
  // Shift ends a wait but leaves no key; F12 without a soft-key text is its code.
  const std::vector<std::string> expected = {"a", " ", std::string("\0H", 2),
                                             std::string("\0\x86", 2), "\x1B"};
  EXPECT_EQ(keys, expected);
  EXPECT_NEAR(end_seconds, 1.5, 0.002);  // each empty poll gives a millisecond
}

TEST(HeadlessRunTest, DumpsShowTheScreenAsTheProgramLeftItAtThatTime) {
  const HeadlessRun run =
      RunHeadless("wait 0.5\ntext before.txt\ntype  Ann \nkey Enter\ntext after.txt\n", [] {
        const std::string name = ReadLine("Name", true);
        WriteText("Hello [" + name + "]");
        // Waits for a key. None is left in the script, so the host ends the run from inside this
        // call.
        WaitSeconds(0);
      });
  EXPECT_EQ(run.exit_status, 3);  // the key wait outlasted the script
  const auto before = run.rows("before.txt");
  ASSERT_EQ(before.size(), 25u);
  EXPECT_EQ(before[0], "Name? " + std::string(74, ' '));
  const auto after = run.rows("after.txt");
  ASSERT_EQ(after.size(), 25u);
  EXPECT_EQ(after[0], "Name?  Ann " + std::string(69, ' '));
  EXPECT_EQ(after[1], "Hello [Ann]" + std::string(69, ' '));
}

TEST(HeadlessRunTest, ADumpAtTheInstantTheProgramEndsSeesItsLastScreen) {
  // Both lines are due at time 0. The key releases the program, which writes and ends without
  // another wait, and the dump must still show what it wrote.
  const HeadlessRun run = RunHeadless("key q\ntext last.txt\n", [] {
    WaitSeconds(0);
    WriteText("Bye");
    EndProgram(0);
  });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.rows("last.txt").at(0), "Bye" + std::string(77, ' '));
}

struct ModeShape {
  int mode, columns, rows;
};

class TextDumpTest : public ::testing::TestWithParam<ModeShape> {};

TEST_P(TextDumpTest, HasOneFullWidthLineForEveryRowOfTheMode) {
  const ModeShape shape = GetParam();
  const HeadlessRun run = RunHeadless("wait 1\ntext dump.txt\n", [&] {
    SetScreenMode(shape.mode);
    SetColors(shape.mode == 13 ? 40 : 14);
    // A box corner and line in code page 437, then a blank at the end.
    WriteText("\xC9\xCD\xBB ", End::None);
    // Puts a character into the last column, so that a dump one column short would show.
    MoveCursor(2, shape.columns);
    WriteText("x", End::None);
    WaitSeconds(2);
  });
  const auto rows = run.rows("dump.txt");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(shape.rows));
  for (const std::string& row : rows) {
    // Counts characters, not bytes: the three box characters take three bytes each in UTF-8, so an
    // 80-column row with them is 86 bytes long.
    EXPECT_EQ(DecodeUtf8(row).size(), static_cast<std::size_t>(shape.columns)) << row;
  }
  EXPECT_EQ(rows[0], "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97" + std::string(shape.columns - 3, ' '));
  EXPECT_EQ(rows[1], std::string(shape.columns - 1, ' ') + "x");
  EXPECT_EQ(run.file("dump.txt").back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Modes, TextDumpTest,
                         ::testing::Values(ModeShape{0, 80, 25}, ModeShape{8, 80, 25},
                                           ModeShape{9, 80, 25}, ModeShape{12, 80, 30},
                                           ModeShape{13, 40, 25}));

struct ModeSize {
  int mode, width, height;
};

class ScreenshotTest : public ::testing::TestWithParam<ModeSize> {};

TEST_P(ScreenshotTest, IsAtTheModesOwnPixelSize) {
  const ModeSize size = GetParam();
  // The screenshot is due at 1, while the program is inside its wait of 2 seconds.
  const HeadlessRun run = RunHeadless("wait 1\nscreenshot shot.png\n", [&] {
    SetScreenMode(size.mode);
    WriteText("Duvo");
    WaitSeconds(2);
  });
  const testing::PngPicture image = testing::ReadPngPicture(run.folder / "shot.png");
  EXPECT_EQ(image.width, size.width);
  EXPECT_EQ(image.height, size.height);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenshotTest,
                         ::testing::Values(ModeSize{0, 640, 400}, ModeSize{8, 640, 200},
                                           ModeSize{9, 640, 350}, ModeSize{12, 640, 480},
                                           ModeSize{13, 320, 200}));

TEST(ScreenshotTest, WidensTheSixBitDacValues) {
  Screen screen;
  screen.mode = 13;
  screen.width = 4;
  screen.height = 2;
  screen.columns = screen.rows = 0;
  // The second row is the first one reversed, so a picture with its rows swapped or repeated would
  // fail the check of pixel (0, 1).
  screen.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
  screen.palette[0] = {0, 0, 0};
  screen.palette[1] = {63, 32, 1};
  screen.palette[2] = {42, 21, 16};
  screen.palette[3] = {15, 48, 63};
  const auto folder = MakeTemporaryFolder();
  // The host is used without RunHeadless here, so the script names the file by its full path.
  auto host = Headless("screenshot " + (folder / "p.png").string() + "\n");
  // The host has to be given the screen before the wait, since the screenshot is taken during it.
  // A screenshot is no input, so the wait runs to its deadline and returns empty.
  host->present(screen);
  EXPECT_FALSE(host->waitForInput(1).has_value());
  const testing::PngPicture image = testing::ReadPngPicture(folder / "p.png");
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.at(0, 0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(image.at(1, 0), (std::array<int, 3>{255, 130, 4}));
  EXPECT_EQ(image.at(2, 0), (std::array<int, 3>{170, 85, 65}));
  EXPECT_EQ(image.at(3, 0), (std::array<int, 3>{60, 195, 255}));
  EXPECT_EQ(image.at(0, 1), (std::array<int, 3>{60, 195, 255}));
}

// A size after the name: the screen as a window that size shows it, in the
// look asked for; the sharp look the mode's pixels scaled as they are.
TEST(ScreenshotTest, WithASizeIsTheWindowsPictureInTheLook) {
  const auto program = [] {
    SetScreenMode(13);
    // Fills the whole mode 13 screen with one colour, so any variation inside the picture comes
    // from the look.
    DrawLine(0, 0, 319, 199, 4, LineKind::FilledBox);
    WaitSeconds(2);
  };
  // Both screenshots are taken at the same instant, so they show the same screen at two sizes.
  const std::string script = "wait 1\nscreenshot shot.png 1920x1080\nscreenshot own.png\n";
  HeadlessOptions vga;
  vga.look = Look::Vga;
  const HeadlessRun sharp_run = RunHeadless(script, program);
  const HeadlessRun vga_run = RunHeadless(script, program, {}, vga);
  const testing::PngPicture sharp = testing::ReadPngPicture(sharp_run.folder / "shot.png");
  const testing::PngPicture shown = testing::ReadPngPicture(vga_run.folder / "shot.png");
  for (const testing::PngPicture* picture : {&sharp, &shown}) {
    EXPECT_EQ(picture->width, 1920);
    EXPECT_EQ(picture->height, 1080);
    // Black beside the 1440x1080 picture.
    EXPECT_EQ(picture->at(100, 540), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(picture->at(1800, 540), (std::array<int, 3>{0, 0, 0}));
  }
  std::set<std::array<int, 3>> sharp_colours, vga_colours;
  // Each of the 200 lines is 1080 / 200 = 5.4 window rows high, so these 60 rows span about eleven
  // lines. The sharp look must keep them one flat red, while the VGA look must vary the shade.
  for (int y = 500; y < 560; ++y) {
    sharp_colours.insert(sharp.at(960, y));
    vga_colours.insert(shown.at(960, y));
  }
  EXPECT_EQ(sharp_colours, (std::set<std::array<int, 3>>{{170, 0, 0}}));
  EXPECT_GT(vga_colours.size(), 3u);
  // Without a size, the mode's own pixels, whatever the look.
  EXPECT_EQ(testing::ReadPngPicture(vga_run.folder / "own.png").width, 320);
}

TEST(HeadlessDumpTest, AFileThatCannotBeWrittenEndsTheRunWithStatusTwo) {
  const HeadlessRun run =
      RunHeadless("wait 1\ntext no/such/folder/x.txt\nwait 1\n", [] { WaitSeconds(5); });
  EXPECT_EQ(run.exit_status, 2);
}

}  // namespace
}  // namespace duvo
