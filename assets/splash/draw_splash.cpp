// Draws Duvo's splash picture and writes it as an interlaced GIF87a file with
// a 256-colour global map: the name in big chrome letters over a sunset, a
// striped sun and a perspective grid, in the manner of an 8-bit home
// computer's title screen.
//
// Usage: duvo_splash_tool OUTPUT_FILE
//
// Everything is drawn by hand below; edit the tables and the stage order
// to change the picture.

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kHorizon = 120;

// Palette layout: a range of entries for each part of the picture.
constexpr int kSkyFirst = 1, kSkyCount = 96;
constexpr int kSunFirst = 97, kSunCount = 32;
constexpr int kGroundFirst = 129, kGroundCount = 32;
constexpr int kGridFirst = 161, kGridCount = 16;
constexpr int kLetterFirst = 177, kLetterCount = 32;
constexpr int kOutline = 209;
constexpr int kShadow = 210;
constexpr int kStarFirst = 211, kStarCount = 4;
constexpr int kCaption = 215;
constexpr int kCaptionShadow = 216;

struct Rgb {
  int red, green, blue;
};

// A gradient is a list of colour stops spread evenly over its entries.
constexpr std::array<Rgb, 4> kSkyStops = {
    {{6, 4, 36}, {48, 16, 96}, {168, 40, 120}, {252, 128, 72}}};
constexpr std::array<Rgb, 3> kSunStops = {{{255, 244, 112}, {255, 150, 40}, {236, 40, 120}}};
constexpr std::array<Rgb, 3> kGroundStops = {{{60, 8, 72}, {24, 4, 44}, {6, 2, 16}}};
constexpr std::array<Rgb, 2> kGridStops = {{{255, 96, 220}, {96, 40, 200}}};
constexpr std::array<Rgb, 5> kLetterStops = {
    {{255, 255, 255}, {120, 220, 255}, {24, 72, 180}, {255, 200, 255}, {168, 72, 216}}};

// Letters seven cells tall: the title's bold ones seven cells wide, the
// caption's five.
constexpr int kGlyphRows = 7;
using Glyph = std::array<std::string_view, kGlyphRows>;
struct Letter {
  char character;
  Glyph rows;
};
constexpr std::array<Letter, 4> kTitleFont = {{
    {'D', {"#####..", "##..##.", "##...##", "##...##", "##...##", "##..##.", "#####.."}},
    {'U', {"##...##", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."}},
    {'V', {"##...##", "##...##", "##...##", "##...##", ".##.##.", ".##.##.", "..###.."}},
    {'O', {".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."}},
}};
constexpr std::array<Letter, 8> kCaptionFont = {{
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
}};

// A line of text: its font, the size of one glyph cell in pixels, the
// blank pixels between letters, and a slant of one pixel to the right for
// every `slant` pixel rows up from the bottom (0: upright).
struct TextStyle {
  const Letter* font;
  std::size_t font_size;
  int cell_width, cell_height, gap, slant;
};

constexpr std::string_view kTitle = "DUVO";
constexpr TextStyle kTitleStyle = {kTitleFont.data(), kTitleFont.size(), 8, 8, 8, 4};
constexpr int kTitleTop = 14;
constexpr std::string_view kCaptionText = "PRESS ANY KEY";
constexpr TextStyle kCaptionStyle = {kCaptionFont.data(), kCaptionFont.size(), 2, 2, 2, 0};
constexpr int kCaptionTop = 180;

struct Canvas {
  std::array<std::uint8_t, kWidth * kHeight> pixels{};

  void set(int x, int y, int colour) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
      pixels[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(colour);
    }
  }
};

template <std::size_t N>
void FillGradient(std::array<GifColorType, 256>& palette, int first, int count,
                  const std::array<Rgb, N>& stops) {
  for (int i = 0; i < count; ++i) {
    double t = count > 1 ? static_cast<double>(i) / (count - 1) * (N - 1) : 0;
    std::size_t stop = std::min(static_cast<std::size_t>(t), N - 2);
    double f = t - static_cast<double>(stop);
    auto mix = [&](int a, int b) { return static_cast<GifByteType>(std::lround(a + (b - a) * f)); };
    palette[static_cast<std::size_t>(first + i)] = {mix(stops[stop].red, stops[stop + 1].red),
                                                    mix(stops[stop].green, stops[stop + 1].green),
                                                    mix(stops[stop].blue, stops[stop + 1].blue)};
  }
}

std::array<GifColorType, 256> MakePalette() {
  std::array<GifColorType, 256> palette{};  // unused entries stay black
  FillGradient(palette, kSkyFirst, kSkyCount, kSkyStops);
  FillGradient(palette, kSunFirst, kSunCount, kSunStops);
  FillGradient(palette, kGroundFirst, kGroundCount, kGroundStops);
  FillGradient(palette, kGridFirst, kGridCount, kGridStops);
  FillGradient(palette, kLetterFirst, kLetterCount, kLetterStops);
  palette[kOutline] = {16, 0, 40};
  palette[kShadow] = {28, 4, 56};
  for (int i = 0; i < kStarCount; ++i) {
    auto level = static_cast<GifByteType>(255 - 40 * i);
    palette[static_cast<std::size_t>(kStarFirst + i)] = {level, level, 255};
  }
  palette[kCaption] = {255, 240, 128};
  palette[kCaptionShadow] = {0, 0, 0};
  return palette;
}

void DrawSky(Canvas& canvas) {
  for (int y = 0; y < kHorizon; ++y) {
    int colour = kSkyFirst + y * kSkyCount / kHorizon;
    for (int x = 0; x < kWidth; ++x) canvas.set(x, y, colour);
  }
  // Stars: a fixed pseudo-random scatter, thinning out towards the horizon.
  std::uint32_t seed = 0x2F6E2B1u;
  for (int i = 0; i < 90; ++i) {
    seed = seed * 1664525u + 1013904223u;
    int x = static_cast<int>((seed >> 8) % kWidth);
    seed = seed * 1664525u + 1013904223u;
    int a = static_cast<int>((seed >> 8) % 80);
    seed = seed * 1664525u + 1013904223u;
    int b = static_cast<int>((seed >> 8) % 80);
    int y = a * b / 80;
    canvas.set(x, y, kStarFirst + i % kStarCount);
  }
}

// A sun sitting on the horizon, its lower half cut by stripes that widen
// towards the ground.
void DrawSun(Canvas& canvas) {
  constexpr int kCentreX = 160, kCentreY = 84, kRadius = 56;
  for (int y = kCentreY - kRadius; y < kHorizon; ++y) {
    int below = y - kCentreY;
    if (below > 0 && below % 10 < 2 + below / 8) continue;
    int half = static_cast<int>(std::sqrt(static_cast<double>(kRadius * kRadius - below * below)));
    int colour =
        kSunFirst + (y - (kCentreY - kRadius)) * kSunCount / (kHorizon - kCentreY + kRadius);
    for (int x = kCentreX - half; x <= kCentreX + half; ++x) canvas.set(x, y, colour);
  }
}

// The ground: a dark plain with a grid that runs to the vanishing point in
// the middle of the horizon.
void DrawGround(Canvas& canvas) {
  constexpr int kDepth = kHeight - 1 - kHorizon;
  // Far lines are dim and blue, near ones bright and pink.
  auto grid_colour = [](int y) {
    return kGridFirst + kGridCount - 1 - (y - kHorizon) * kGridCount / (kHeight - kHorizon);
  };
  for (int y = kHorizon; y < kHeight; ++y) {
    int colour = kGroundFirst + (y - kHorizon) * kGroundCount / (kHeight - kHorizon);
    for (int x = 0; x < kWidth; ++x) canvas.set(x, y, colour);
  }
  for (int line = -1;; ++line) {
    int y = kHorizon + (line < 0 ? 0 : static_cast<int>(std::lround(2.0 * std::pow(1.45, line))));
    if (y >= kHeight) break;
    for (int x = 0; x < kWidth; ++x) canvas.set(x, y, grid_colour(y));
  }
  for (int foot = -880; foot <= kWidth + 880; foot += 64) {
    for (int y = kHorizon; y < kHeight; ++y) {
      int x = 160 + (foot + 32 - 160) * (y - kHorizon) / kDepth;
      canvas.set(x, y, grid_colour(y));
      if (y - kHorizon >= 30) canvas.set(x + 1, y, grid_colour(y));
    }
  }
}

const Glyph* GlyphOf(const TextStyle& style, char character) {
  for (std::size_t i = 0; i < style.font_size; ++i) {
    if (style.font[i].character == character) return &style.font[i].rows;
  }
  return nullptr;  // a blank
}

int LetterWidth(const TextStyle& style) {
  return static_cast<int>(style.font[0].rows[0].size()) * style.cell_width;
}

int TextWidth(const TextStyle& style, std::string_view text) {
  return static_cast<int>(text.size()) * (LetterWidth(style) + style.gap) - style.gap;
}

// Calls paint(x, y, row) for every pixel of the text, row counted from the
// text's top.
template <typename Paint>
void DrawText(const TextStyle& style, std::string_view text, int left, int top, Paint paint) {
  int height = kGlyphRows * style.cell_height;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph* glyph = GlyphOf(style, text[i]);
    if (glyph == nullptr) continue;
    int letter_left = left + static_cast<int>(i) * (LetterWidth(style) + style.gap);
    for (int dy = 0; dy < height; ++dy) {
      const std::string_view row = (*glyph)[static_cast<std::size_t>(dy / style.cell_height)];
      int shift = style.slant > 0 ? (height - 1 - dy) / style.slant : 0;
      for (int dx = 0; dx < static_cast<int>(row.size()) * style.cell_width; ++dx) {
        if (row[static_cast<std::size_t>(dx / style.cell_width)] == '#') {
          paint(letter_left + dx + shift, top + dy, dy);
        }
      }
    }
  }
}

void DrawTitle(Canvas& canvas) {
  int left = (kWidth - TextWidth(kTitleStyle, kTitle)) / 2 - 8;
  int height = kGlyphRows * kTitleStyle.cell_height;
  // A shadow, a dark outline one pixel around, then the chrome fill.
  DrawText(kTitleStyle, kTitle, left + 5, kTitleTop + 5,
           [&](int x, int y, int) { canvas.set(x, y, kShadow); });
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      DrawText(kTitleStyle, kTitle, left + dx, kTitleTop + dy,
               [&](int x, int y, int) { canvas.set(x, y, kOutline); });
    }
  }
  DrawText(kTitleStyle, kTitle, left, kTitleTop, [&](int x, int y, int row) {
    canvas.set(x, y, kLetterFirst + row * kLetterCount / height);
  });
}

void DrawCaption(Canvas& canvas) {
  int left = (kWidth - TextWidth(kCaptionStyle, kCaptionText)) / 2;
  DrawText(kCaptionStyle, kCaptionText, left + 1, kCaptionTop + 1,
           [&](int x, int y, int) { canvas.set(x, y, kCaptionShadow); });
  DrawText(kCaptionStyle, kCaptionText, left, kCaptionTop,
           [&](int x, int y, int) { canvas.set(x, y, kCaption); });
}

int AppendBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* file = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  file->insert(file->end(), bytes, bytes + count);
  return count;
}

// The picture as an interlaced GIF87a file with a 256-colour global map;
// empty when giflib fails.
std::vector<std::uint8_t> EncodeGif87a(const Canvas& canvas) {
  std::vector<std::uint8_t> file;
  std::array<GifColorType, 256> colours = MakePalette();
  int error = 0;
  GifFileType* gif = EGifOpen(&file, AppendBytes, &error);
  if (gif == nullptr) return {};
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  EGifSetGifVersion(gif, false);
  bool written = map != nullptr && EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map) == GIF_OK &&
                 EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, true, nullptr) == GIF_OK;
  // giflib takes the rows in the order they are stored: every 8th from 0,
  // every 8th from 4, every 4th from 2, every 2nd from 1.
  constexpr std::array<std::array<int, 2>, 4> kPasses = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
  for (const auto& [first, step] : kPasses) {
    for (int y = first; written && y < kHeight; y += step) {
      auto* row = const_cast<GifPixelType*>(&canvas.pixels[static_cast<std::size_t>(y * kWidth)]);
      written = EGifPutLine(gif, row, kWidth) == GIF_OK;
    }
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK || !written) return {};
  return file;
}

bool WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
    return 2;
  }
  Canvas canvas;
  DrawSky(canvas);
  DrawSun(canvas);
  DrawGround(canvas);
  DrawTitle(canvas);
  DrawCaption(canvas);
  std::vector<std::uint8_t> file = EncodeGif87a(canvas);
  if (file.empty() || !WriteFile(argv[1], file)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
