// The viewer's steps over a file: its checks and messages, the names it
// opens, the palette and the screen it leaves.
#include "gifview/gif_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "tests/gifview/gif_test_files.h"
#include "tests/gifview/viewer_run.h"
#include "tests/support/headless_run.h"

namespace duvo::testing {
namespace {

// A GIF file put together byte by byte.
class GifBytes {
 public:
  GifBytes& bytes(std::initializer_list<int> values) {
    for (int value : values) bytes_.push_back(static_cast<std::uint8_t>(value));
    return *this;
  }
  GifBytes& text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  GifBytes& word(int value) { return bytes({value & 255, (value >> 8) & 255}); }
  GifBytes& screen(int width, int height, int flags, int background, int reserved = 0) {
    return text("GIF87a").word(width).word(height).bytes({flags, background, reserved});
  }
  GifBytes& colours(int count) {
    for (int i = 0; i < count; ++i) {
      auto [red, green, blue] = TestColour(i);
      bytes({red, green, blue});
    }
    return *this;
  }
  GifBytes& image(int left, int top, int width, int height, int flags) {
    return bytes({0x2C}).word(left).word(top).word(width).word(height).bytes({flags});
  }
  // m = 2, codes clear, 1, 2, 3, 6, end: the pixels 1, 2, 3, 1, 2. Then the
  // block terminator and the trailer.
  GifBytes& fivePixels() { return bytes({2, 0x03, 0x8C, 0x66, 0x05, 0x00, 0x3B}); }
  const std::vector<std::uint8_t>& file() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

std::uint8_t Pixel(const ViewerRun& run, int x, int y) {
  return run.screen.pixel(x, y);
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> FivePixelFile() {
  return GifBytes().screen(320, 200, 0x80, 0).colours(2).image(10, 20, 5, 1, 0).fivePixels().file();
}

TEST(GifReader, RefusalsEndWithTheirMessageAndStatus1) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    const char* message;
  };
  const Case cases[] = {
      {"GIF89a", GifBytes().text("GIF89a").bytes({0, 0, 0, 0, 0, 0, 0, 0x2C}).file(),
       "Not a GIF87a file."},
      {"lower case", GifBytes().text("gif87a").bytes({0, 0, 0, 0, 0, 0, 0, 0x2C}).file(),
       "Not a GIF87a file."},
      {"empty", {}, "Not a GIF87a file."},
      {"five bytes", GifBytes().text("GIF87").file(), "Not a GIF87a file."},
      {"reserved byte", GifBytes().screen(320, 200, 0, 0, 1).file(), "Bad screen descriptor."},
      // Past the end everything reads as 0: introducer 0.
      {"cut after the signature", GifBytes().text("GIF87a").file(), "Unknown extension type."},
      {"trailer first", GifBytes().screen(320, 200, 0, 0).bytes({0x3B}).file(),
       "Unknown extension type."},
      {"junk after an extension",
       GifBytes().screen(320, 200, 0, 0).bytes({0x21, 0xF9, 1, 7, 0, 0x2D}).file(),
       "Unknown extension type."},
      {"local map", GifBytes().screen(320, 200, 0, 0).image(0, 0, 5, 1, 0x80).fivePixels().file(),
       "Can't handle local colormaps."},
      {"local map, interlaced",
       GifBytes().screen(320, 200, 0, 0).image(0, 0, 5, 1, 0xC7).fivePixels().file(),
       "Can't handle local colormaps."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun run = ShowBytes(c.file);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_FALSE(run.runtime_error);
    // Written on the caller's screen, which has not changed mode.
    EXPECT_EQ(run.screen.mode, 0);
    EXPECT_EQ(run.text_row(1), c.message);
    EXPECT_EQ(run.text_row(2), "");
  }
}

TEST(GifReader, MissingFileIsRefusedAndNotCreated) {
  for (const char* name : {"duvo.drv", "nothing", "nothing.gif"}) {
    SCOPED_TRACE(name);
    std::filesystem::path folder = MakeTemporaryFolder();
    ViewerRun run = RunViewer([&] { ShowGifFile(name); }, "", folder);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.text_row(1), "Not a GIF87a file.");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
}

TEST(GifReader, FileInAMissingFolderIsARuntimeError) {
  std::filesystem::path folder = MakeTemporaryFolder();
  ViewerRun run = RunViewer([] { ShowGifFile("no such folder/duvo.drv"); }, "", folder);
  EXPECT_TRUE(run.runtime_error);
  EXPECT_EQ(run.screen.mode, 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(GifReader, NamesWithoutADotGetGif) {
  struct Case {
    const char* given;
    const char* on_disk;  // relative to the run's folder "work"
  };
  const Case cases[] = {
      {"splash", "work/splash.gif"},
      {"splash.pic", "work/splash.pic"},
      {"../splash", "splash"},
      {"sub.d/splash", "work/sub.d/splash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::filesystem::path top = MakeTemporaryFolder();
    std::filesystem::create_directories(top / "work" / "sub.d");
    WriteFile(top / c.on_disk, FivePixelFile());
    ViewerRun run = RunViewer([&] { ShowGifFile(c.given); }, "", top / "work");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.screen.mode, 13);
    EXPECT_EQ(Pixel(run, 12, 20), 3);
  }
}

TEST(GifReader, EmptyNameAsksForOne) {
  std::filesystem::path folder = MakeTemporaryFolder();
  WriteFile(folder / "splash.gif", FivePixelFile());
  ViewerRun shown = RunViewer([] { ShowGifFile(""); }, "type splash\nkey Enter\n", folder);
  EXPECT_EQ(shown.exit_status, 0);
  EXPECT_EQ(shown.screen.mode, 13);
  EXPECT_EQ(Pixel(shown, 14, 20), 2);

  // Keep the question on the text screen to read it back.
  ViewerRun cancelled = RunViewer([] { ShowGifFile(""); }, "key Enter\n", folder);
  EXPECT_EQ(cancelled.exit_status, 0);
  EXPECT_FALSE(cancelled.runtime_error);
  EXPECT_EQ(cancelled.screen.mode, 0);
  EXPECT_EQ(cancelled.text_row(1), "GIF file?");
  EXPECT_EQ(cancelled.text_row(2), "");
}

TEST(GifReader, GlobalMapSetsOnlyItsEntries) {
  std::vector<std::uint8_t> file = GifBytes()
                                       .screen(320, 200, 0x80, 0)
                                       .bytes({255, 3, 128, 4, 7, 252})
                                       .image(0, 0, 5, 1, 0)
                                       .fivePixels()
                                       .file();
  ViewerRun run = ShowBytes(file);
  ASSERT_EQ(run.exit_status, 0);
  std::array<DacColor, 256> expected = DefaultMode13Palette();
  expected[0] = {63, 0, 32};
  expected[1] = {1, 1, 63};
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(run.screen.palette[i].red, expected[i].red);
    EXPECT_EQ(run.screen.palette[i].green, expected[i].green);
    EXPECT_EQ(run.screen.palette[i].blue, expected[i].blue);
  }
}

TEST(GifReader, NoGlobalMapKeepsTheDefaults) {
  ViewerRun run =
      ShowBytes(GifBytes().screen(320, 200, 0x07, 0).image(0, 0, 5, 1, 0).fivePixels().file());
  ASSERT_EQ(run.exit_status, 0);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(run.screen.palette[i].red, DefaultMode13Palette()[i].red) << i;
    EXPECT_EQ(run.screen.palette[i].blue, DefaultMode13Palette()[i].blue) << i;
  }
}

TEST(GifReader, BackgroundFillsAroundTheImage) {
  ViewerRun run = ShowBytes(
      GifBytes().screen(320, 200, 0x80, 200).colours(2).image(10, 20, 5, 1, 0).fivePixels().file());
  ASSERT_EQ(run.exit_status, 0);
  const std::vector<std::uint8_t> row = {1, 2, 3, 1, 2};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      bool in_image = y == 20 && x >= 10 && x < 15;
      ASSERT_EQ(Pixel(run, x, y), in_image ? row[x - 10] : 200) << x << "," << y;
    }
  }
}

TEST(GifReader, ScreenSizeFieldsHaveNoEffect) {
  auto file = [](int width, int height) {
    return GifBytes()
        .screen(width, height, 0x80, 9)
        .colours(2)
        .image(3, 4, 5, 1, 0)
        .fivePixels()
        .file();
  };
  ViewerRun reference = ShowBytes(file(320, 200));
  ASSERT_EQ(reference.exit_status, 0);
  for (auto [width, height] : {std::pair{640, 480}, {0, 0}, {65535, 1}}) {
    ViewerRun run = ShowBytes(file(width, height));
    EXPECT_EQ(run.screen.pixels, reference.screen.pixels) << width << "x" << height;
  }
}

TEST(GifReader, ExtensionsAreSkippedWhateverTheirLabel) {
  std::vector<std::uint8_t> file = GifBytes()
                                       .screen(320, 200, 0x80, 0)
                                       .colours(2)
                                       .bytes({0x21, 0xF9, 4, 1, 2, 3, 4, 0})
                                       .bytes({0x21, 0x2C, 0})  // its first sub-block is empty
                                       .bytes({0x21, 0x00, 2, 0x2C, 0x21, 1, 0x3B, 0})
                                       .image(10, 20, 5, 1, 0)
                                       .fivePixels()
                                       .file();
  ViewerRun run = ShowBytes(file);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(Pixel(run, 10, 20), 1);
  EXPECT_EQ(Pixel(run, 14, 20), 2);
}

TEST(GifReader, FaultsAfterTheDescriptorAreRuntimeErrors) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    int mode;  // at the error: 0 before the mode switch, 13 after it
  };
  std::vector<std::uint8_t> picture = EncodeGif87a(MakePicture(320, 200, 8, Pattern::Noise));
  std::vector<std::uint8_t> cut(picture.begin(), picture.begin() + picture.size() / 2);
  const Case cases[] = {
      {"right end past 32767", GifBytes().screen(320, 200, 0, 0).image(32000, 0, 1000, 1, 0).file(),
       0},
      {"bottom end past 32767", GifBytes().screen(320, 200, 0, 0).image(0, 32767, 1, 1, 0).file(),
       0},
      {"minimum code size 12",
       GifBytes().screen(320, 200, 0, 0).image(0, 0, 5, 1, 0).bytes({12, 1, 0, 0}).file(), 13},
      {"cut in the image data", cut, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun run = ShowBytes(c.file);
    EXPECT_TRUE(run.runtime_error);
    EXPECT_EQ(run.screen.mode, c.mode);
  }
}

TEST(GifReader, RowsDecodedBeforeACutStayShown) {
  TestPicture picture = MakePicture(320, 200, 8, Pattern::Noise);
  std::vector<std::uint8_t> file = EncodeGif87a(picture);
  file.resize(file.size() / 2);
  ViewerRun run = ShowBytes(file);
  ASSERT_TRUE(run.runtime_error);
  // About half the picture got through; its first 60 rows for certain.
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(Pixel(run, x, y), picture.pixels[y * 320 + x]) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace duvo::testing
