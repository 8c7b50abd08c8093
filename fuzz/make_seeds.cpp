// Writes the fuzzer's seed corpus into the folder given: small GIF87a files
// from giflib's encoder (each code size, interlaced and not, off-screen
// parts) and a few hand-made streams.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/gifview/gif_test_files.h"

namespace {

using duvo::testing::EncodeGif87a;
using duvo::testing::MakePicture;
using duvo::testing::Pattern;
using duvo::testing::TestPicture;

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
  for (int bits = 1; bits <= 8; ++bits) {
    TestPicture picture = MakePicture(24, 16, bits, bits % 2 ? Pattern::Noise : Pattern::Gradient);
    picture.interlaced = bits > 4;
    picture.left = bits * 37;
    picture.top = bits * 23;
    seeds.push_back({"bits" + std::to_string(bits) + ".gif", EncodeGif87a(picture)});
  }
  TestPicture wide = MakePicture(340, 3, 8, Pattern::Noise);
  wide.left = 300;
  seeds.push_back({"wide.gif", EncodeGif87a(wide)});
  TestPicture tall = MakePicture(2, 210, 2, Pattern::Gradient);
  tall.interlaced = true;
  seeds.push_back({"tall.gif", EncodeGif87a(tall)});
  // An extension before the image, and a stream with no leading clear code.
  seeds.push_back(
      {"extension.gif", {'G', 'I', 'F', '8', '7', 'a',  0,    0, 0, 0,    0x80, 0,    0, 0,
                         0,   0,   255, 255, 255, 0x21, 0xF9, 2, 1, 2,    0,    0x2C, 0, 0,
                         0,   0,   5,   0,   1,   0,    0,    2, 3, 0x8C, 0x66, 0x05, 0, 0x3B}});
  seeds.push_back(
      {"no_clear.gif", {'G', 'I', 'F', '8', '7', 'a', 0, 0, 0, 0, 0,    0,    0, 0x2C, 0,
                        0,   0,   0,   3,   0,   1,   0, 0, 2, 2, 0x71, 0x01, 0, 0x3B}});
  for (const auto& [name, bytes] : seeds) {
    if (!Write(folder + "/" + name, bytes)) {
      std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], folder.c_str(), name.c_str());
      return 1;
    }
  }
  return 0;
}
