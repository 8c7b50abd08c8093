// The splash picture that the build draws: what it must be, and that the
// viewer shows it as giflib reads it.
#include <gtest/gtest.h>

#include <string>

#include "tests/gifview/gif_test_files.h"
#include "tests/gifview/viewer_run.h"

namespace duvo::testing {
namespace {

TEST(SplashPicture, IsAnInterlacedGif87aWith256Colours) {
  std::vector<std::uint8_t> file = ReadFileBytes(DUVO_SPLASH_PICTURE);
  ASSERT_GE(file.size(), 13u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF87a");
  GiflibImage image = DecodeWithGiflib(file);
  EXPECT_EQ(image.left, 0);
  EXPECT_EQ(image.top, 0);
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  EXPECT_TRUE(image.interlaced);
  EXPECT_EQ(image.colours.size(), 256u);
  ExpectSameAsGiflib(file);
}

}  // namespace
}  // namespace duvo::testing
