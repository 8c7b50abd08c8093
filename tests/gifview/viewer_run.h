// Running the viewer on the headless host and keeping what it left on the
// screen, however it ended.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/internal/screen.h"
#include "tests/gifview/gif_test_files.h"

namespace duvo::testing {

struct ViewerRun {
  int exit_status = 0;
  std::optional<std::string> runtime_error;  // what a RuntimeError said
  Screen screen;                             // as the viewer left it
  std::string text_row(int row) const;       // a row of text cells, trailing blanks cut
};

ViewerRun RunViewer(const std::function<void()>& viewer, const std::string& script = "",
                    const std::filesystem::path& folder = {});

// ShowGifFrom over these bytes.
ViewerRun ShowBytes(const std::vector<std::uint8_t>& file);

// The palette that mode 13 starts with.
const std::array<DacColor, 256>& DefaultMode13Palette();

// What the viewer must show for a file that giflib reads as image: the
// background everywhere, the image clipped to the screen over it, and the
// global map's colours at component / 4 over the default palette.
struct ExpectedScreen {
  std::vector<std::uint8_t> pixels;  // 320 x 200
  std::array<DacColor, 256> palette;
};
ExpectedScreen ExpectedFromGiflib(const GiflibImage& image);

// Shows file and checks the screen against ExpectedFromGiflib.
void ExpectSameAsGiflib(const std::vector<std::uint8_t>& file);
// Shows file and checks that it ends normally with expected on the screen.
void ExpectShows(const std::vector<std::uint8_t>& file, const ExpectedScreen& expected);

}  // namespace duvo::testing
