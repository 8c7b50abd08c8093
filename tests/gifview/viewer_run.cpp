/*
 * Runs a viewer on the headless host and compares the screen it leaves with an expected one.
 * RunViewer wraps the call and records how it ended, ShowBytes uses it for a GIF held in memory,
 * and ExpectShows checks that run pixel by pixel and colour by colour. For ExpectSameAsGiflib the
 * same bytes go through giflib as well, so the viewer is measured against a second decoder.
 */
#include "tests/gifview/viewer_run.h"

#include <gtest/gtest.h>

#include "gifview/gif_reader.h"
#include "gifview/gif_source.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "tests/gifview/gif_test_files.h"
#include "tests/support/headless_run.h"
#include "tests/support/screen_text.h"

namespace duvo::testing {

std::string ViewerRun::text_row(int row) const {
  return ScreenRowTrimmed(screen, row);
}

ViewerRun RunViewer(const std::function<void()>& viewer, const std::string& script,
                    const std::filesystem::path& folder) {
  ViewerRun run;
  HeadlessRun headless = RunHeadless(
      script,
      [&] {
        try {
          viewer();
        } catch (const RuntimeError& error) {
          run.runtime_error = error.what();
        } catch (...) {  // the end of the program
          // The assignment after the catch blocks is skipped on this way out, so the screen is
          // kept here. Rethrowing lets RunHeadless see the end and report its exit status.
          run.screen = CurrentScreen();
          throw;
        }
        run.screen = CurrentScreen();
      },
      folder);
  run.exit_status = headless.exit_status;
  return run;
}

ViewerRun ShowBytes(const std::vector<std::uint8_t>& file) {
  return RunViewer([&] {
    MemoryGifSource source(file);
    ShowGifFrom(source);
  });
}

const std::array<DacColor, 256>& DefaultMode13Palette() {
  // The first call fills this with a headless run; later calls reuse it.
  static const std::array<DacColor, 256> palette =
      RunViewer([] { SetScreenMode(13); }).screen.palette;
  return palette;
}

ExpectedScreen ExpectedFromGiflib(const GiflibImage& image) {
  ExpectedScreen expected;
  expected.pixels.assign(320 * 200, static_cast<std::uint8_t>(image.background));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      int screen_x = image.left + x, screen_y = image.top + y;
      // Pixels past the right or bottom edge are dropped: an image 20 wide at left 310 keeps its
      // columns 0 to 9.
      if (screen_x < 320 && screen_y < 200) {
        expected.pixels[static_cast<std::size_t>(screen_y * 320 + screen_x)] =
            image.pixels[static_cast<std::size_t>(y * image.width + x)];
      }
    }
  }
  expected.palette = DefaultMode13Palette();
  for (std::size_t i = 0; i < image.colours.size(); ++i) {
    const auto& [red, green, blue] = image.colours[i];
    // Brings 8-bit components into the DAC's range of 0 to 63: 255 / 4 is 63 and 130 / 4 is 32.
    expected.palette[i] = {static_cast<std::uint8_t>(red / 4), static_cast<std::uint8_t>(green / 4),
                           static_cast<std::uint8_t>(blue / 4)};
  }
  return expected;
}

void ExpectSameAsGiflib(const std::vector<std::uint8_t>& file) {
  ExpectShows(file, ExpectedFromGiflib(DecodeWithGiflib(file)));
}

void ExpectShows(const std::vector<std::uint8_t>& file, const ExpectedScreen& expected) {
  ViewerRun run = ShowBytes(file);
  ASSERT_EQ(run.exit_status, 0);
  ASSERT_FALSE(run.runtime_error) << *run.runtime_error;
  ASSERT_EQ(run.screen.mode, 13);
  int differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The counter moves on mismatches alone, since && stops at equal pixels. The first five are
      // reported one by one, and the rest just count towards the total checked below.
      if (run.screen.pixel(x, y) != expected.pixels[static_cast<std::size_t>(y * 320 + x)] &&
          differing++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int{run.screen.pixel(x, y)}
                      << " where giflib has "
                      << int{expected.pixels[static_cast<std::size_t>(y * 320 + x)]};
      }
    }
  }
  EXPECT_EQ(differing, 0);
  for (int i = 0; i < 256; ++i) {
    const DacColor& shown = run.screen.palette[static_cast<std::size_t>(i)];
    const DacColor& wanted = expected.palette[static_cast<std::size_t>(i)];
    EXPECT_TRUE(shown.red == wanted.red && shown.green == wanted.green && shown.blue == wanted.blue)
        << "palette entry " << i;
  }
}

}  // namespace duvo::testing
