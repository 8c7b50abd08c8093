#include "gifview/gif_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "gifview/gif_source.h"
#include "gifview/lzw_decoder.h"
#include "gifview/short_arithmetic.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace duvo {
namespace {

constexpr std::string_view kSignature = "GIF87a";

constexpr std::uint8_t kGlobalMapFlag = 0x80;
constexpr std::uint8_t kColourCountBits = 0x07;
constexpr std::uint8_t kLocalMapFlag = 0x80;
constexpr std::uint8_t kInterlaceFlag = 0x40;

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageIntroducer = 0x2C;

constexpr std::string_view kNotGif87a = "Not a GIF87a file.";
constexpr std::string_view kBadScreenDescriptor = "Bad screen descriptor.";
constexpr std::string_view kUnknownExtension = "Unknown extension type.";
constexpr std::string_view kLocalColourMap = "Can't handle local colormaps.";

// Writes the message and ends the program with status 1.
[[noreturn]] void Refuse(std::string_view message) {
  WriteText(message);
  EndProgram(1, std::string(message));
}

// Reads past data sub-blocks up to and including the terminator, a length
// byte of 0.
void SkipSubBlocks(GifSource& source) {
  std::array<std::uint8_t, 255> skipped{};
  while (std::uint8_t length = source.readByte()) source.read(skipped.data(), length);
}

}  // namespace

void ShowGifFrom(GifSource& source) {
  std::array<std::uint8_t, kSignature.size()> signature{};
  source.read(signature.data(), signature.size());
  if (!std::equal(signature.begin(), signature.end(), kSignature.begin())) Refuse(kNotGif87a);

  source.readWord();  // the screen's width and height are not used
  source.readWord();
  std::uint8_t screen_flags = source.readByte();
  int colour_count = 2 << (screen_flags & kColourCountBits);
  bool has_global_map = (screen_flags & kGlobalMapFlag) != 0;
  std::uint8_t background = source.readByte();
  if (source.readByte() != 0) Refuse(kBadScreenDescriptor);

  std::array<std::uint8_t, 3 * 256> palette{};
  if (has_global_map) source.read(palette.data(), 3 * static_cast<std::size_t>(colour_count));

  // Extensions are skipped whatever their label; the first image ends the
  // loop.
  for (;;) {
    std::uint8_t introducer = source.readByte();
    if (introducer == kImageIntroducer) break;
    if (introducer != kExtensionIntroducer) Refuse(kUnknownExtension);
    source.readByte();  // label
    SkipSubBlocks(source);
  }

  ImageLayout layout;
  layout.left = source.readWord();
  layout.top = source.readWord();
  std::int16_t width = source.readWord();
  std::int16_t height = source.readWord();
  layout.right_end = AddShort(layout.left, width);
  layout.bottom_end = AddShort(layout.top, height);
  std::uint8_t image_flags = source.readByte();
  if (image_flags & kLocalMapFlag) Refuse(kLocalColourMap);
  layout.interlaced = (image_flags & kInterlaceFlag) != 0;
  layout.minimum_code_size = source.readByte();

  // Only now does the screen change: a refused file leaves the caller's
  // screen, and its message, as they were. The mode switch loads the
  // default palette, which the global map then overwrites.
  SetScreenMode(13);
  if (has_global_map) {
    for (int i = 0; i < colour_count; ++i) {
      const std::uint8_t* entry = &palette[static_cast<std::size_t>(3 * i)];
      SetDacColor(i, entry[0] / 4, entry[1] / 4, entry[2] / 4);
    }
  }
  DrawLine(0, 0, 319, 199, background, LineKind::FilledBox);
  FrameBufferWriter frame;
  DecodeImage(source, layout, frame);
}

void ShowGifFile(std::string file_name) {
  if (file_name.empty()) {
    file_name = ReadLine("GIF file", true);
    if (file_name.empty()) EndProgram();
  }
  if (file_name.find('.') == std::string::npos) file_name += ".gif";
  FileGifSource source(file_name);
  ShowGifFrom(source);
}

}  // namespace duvo
