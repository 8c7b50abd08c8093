// Draws Duvo's icon: the farewell screen's DUVO letters, two above two, in
// the splash picture's chrome over its sunset, on a rounded square. Every
// size is drawn from the same shapes (4x4 samples a pixel), not scaled.
// Below 32 pixels those letters would blur into each other, so the small
// sizes draw DUVO in 5x5 pixel letters on whole pixels over the dark sky.
//
// Usage: duvo_icon_tool png SIZE OUTPUT.png
//        duvo_icon_tool source SIZE OUTPUT.cpp
// The source form holds the pixels as an RGBA array for the window's icon.

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The farewell screen's letters, 7 cells wide and 5 tall.
constexpr int kGlyphWidth = 7;
constexpr int kGlyphHeight = 5;
using Glyph = std::array<std::string_view, kGlyphHeight>;
constexpr std::array<Glyph, 4> kLetters = {{
    {"######.", "##...##", "##...##", "##...##", "######."},  // D
    {"##...##", "##...##", "##...##", "##...##", ".#####."},  // U
    {"##...##", "##...##", ".##.##.", "..###..", "...#..."},  // V
    {".#####.", "##...##", "##...##", "##...##", ".#####."},  // O
}};

// The letters two by two with two blank cells between them, in cells.
constexpr int kGap = 2;
constexpr int kBlockWidth = 2 * kGlyphWidth + kGap;
constexpr int kBlockHeight = 2 * kGlyphHeight + kGap;
// One cell as a share of the icon's side; the block is centred.
constexpr double kCell = 0.74 / kBlockWidth;
constexpr double kBlockLeft = (1 - kBlockWidth * kCell) / 2;
constexpr double kBlockTop = (1 - kBlockHeight * kCell) / 2 - 0.02;

// The rounded square and its frame, as shares of the side.
constexpr double kInset = 0.03;
constexpr double kCorner = 0.17;
constexpr double kFrame = 0.025;
constexpr double kHorizon = 0.68;

struct Rgba {
  double red, green, blue, alpha;
};

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kFrameColour = {16 / 255.0, 0, 40 / 255.0, 1};
constexpr Rgba kOutline = {16 / 255.0, 0, 40 / 255.0, 1};
constexpr Rgba kShadow = {28 / 255.0, 4 / 255.0, 56 / 255.0, 0.85};
constexpr Rgba kGridLine = {1, 96 / 255.0, 220 / 255.0, 1};
constexpr Rgba kGround = {24 / 255.0, 4 / 255.0, 44 / 255.0, 1};
// The sky from the top down to the horizon, and the letters' chrome from
// their top down to their bottom: colour stops spread evenly.
constexpr std::array<Rgba, 4> kSkyStops = {{{6 / 255.0, 4 / 255.0, 36 / 255.0, 1},
                                            {48 / 255.0, 16 / 255.0, 96 / 255.0, 1},
                                            {168 / 255.0, 40 / 255.0, 120 / 255.0, 1},
                                            {252 / 255.0, 128 / 255.0, 72 / 255.0, 1}}};
constexpr std::array<Rgba, 4> kChromeStops = {{{1, 1, 1, 1},
                                               {120 / 255.0, 220 / 255.0, 1, 1},
                                               {24 / 255.0, 72 / 255.0, 180 / 255.0, 1},
                                               {1, 200 / 255.0, 1, 1}}};

template <std::size_t N>
Rgba Gradient(const std::array<Rgba, N>& stops, double t) {
  t = std::clamp(t, 0.0, 1.0) * (N - 1);
  const std::size_t stop = std::min(static_cast<std::size_t>(t), N - 2);
  const double f = t - static_cast<double>(stop);
  const Rgba& a = stops[stop];
  const Rgba& b = stops[stop + 1];
  return {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f,
          a.blue + (b.blue - a.blue) * f, 1};
}

// The small sizes' letters: 5x5 cells, a cell one pixel or a 2x2 block.
constexpr int kSmallGlyphSide = 5;
using SmallGlyph = std::array<std::string_view, kSmallGlyphSide>;
constexpr std::array<SmallGlyph, 4> kSmallLetters = {{
    {"####.", "#...#", "#...#", "#...#", "####."},  // D
    {"#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {".###.", "#...#", "#...#", "#...#", ".###."},  // O
}};
// The small sizes' square: barely rounded, so the corner letters stay whole.
constexpr double kSmallCorner = 0.1;
// Their chrome keeps to the bright stops, to stand out on the dark sky.
constexpr std::array<Rgba, 3> kSmallChromeStops = {
    {{1, 1, 1, 1}, {120 / 255.0, 220 / 255.0, 1, 1}, {1, 200 / 255.0, 1, 1}}};

// Where a small size's letters go, in whole pixels: the largest cell that
// fits two letters and a one-cell gap, and a gap one pixel wider where that
// centres the block exactly.
struct SmallLayout {
  int cell, gap, origin;
};

SmallLayout LayOutSmall(int size) {
  const int cell = std::max(1, size / (2 * kSmallGlyphSide + 1));
  const int gap = cell + (size - cell * (2 * kSmallGlyphSide + 1)) % 2;
  return {cell, gap, (size - 2 * kSmallGlyphSide * cell - gap) / 2};
}

// Along one axis, the letter (0 or 1) and the cell within it that the pixel
// coordinate p falls on; false between or around the letters.
bool SmallCell(const SmallLayout& layout, double p, int& letter, int& cell) {
  const int offset = static_cast<int>(std::floor(p)) - layout.origin;
  const int letter_side = kSmallGlyphSide * layout.cell;
  if (offset < 0) return false;
  letter = offset < letter_side + layout.gap ? 0 : 1;
  const int inner = offset - letter * (letter_side + layout.gap);
  if (inner >= letter_side) return false;
  cell = inner / layout.cell;
  return true;
}

// A small size's colour at (x, y), in pixels.
Rgba SmallColourAt(double x, double y, int size, const SmallLayout& layout) {
  const double side = size;
  const double corner = kSmallCorner * side;
  const double dx = std::max({corner - x, x - (side - corner), 0.0});
  const double dy = std::max({corner - y, y - (side - corner), 0.0});
  if (dx > 0 && dy > 0 && std::hypot(dx, dy) > corner) return kClear;
  int letter_x, letter_y, cell_x, cell_y;
  if (SmallCell(layout, x, letter_x, cell_x) && SmallCell(layout, y, letter_y, cell_y)) {
    const SmallGlyph& glyph = kSmallLetters[static_cast<std::size_t>(letter_y * 2 + letter_x)];
    if (glyph[static_cast<std::size_t>(cell_y)][static_cast<std::size_t>(cell_x)] == '#') {
      return Gradient(kSmallChromeStops, cell_y / (kSmallGlyphSide - 1.0));
    }
  }
  return Gradient(std::array<Rgba, 2>{kSkyStops[0], kSkyStops[1]}, y / side);
}

// Whether the point (x, y), in shares of the side, lies on a letter cell.
bool OnLetter(double x, double y) {
  const double column = (x - kBlockLeft) / kCell;
  const double row = (y - kBlockTop) / kCell;
  if (column < 0 || row < 0 || column >= kBlockWidth || row >= kBlockHeight) return false;
  const int cell_x = static_cast<int>(column);
  const int cell_y = static_cast<int>(row);
  const int letter_x = cell_x / (kGlyphWidth + kGap);
  const int letter_y = cell_y / (kGlyphHeight + kGap);
  const int inner_x = cell_x - letter_x * (kGlyphWidth + kGap);
  const int inner_y = cell_y - letter_y * (kGlyphHeight + kGap);
  if (inner_x >= kGlyphWidth || inner_y >= kGlyphHeight) return false;
  const Glyph& glyph = kLetters[static_cast<std::size_t>(letter_y * 2 + letter_x)];
  return glyph[static_cast<std::size_t>(inner_y)][static_cast<std::size_t>(inner_x)] == '#';
}

bool NearLetter(double x, double y, double reach) {
  for (double dy : {-reach, 0.0, reach}) {
    for (double dx : {-reach, 0.0, reach}) {
      if (OnLetter(x + dx, y + dy)) return true;
    }
  }
  return false;
}

// How far inside the rounded square the point lies (negative: outside).
double InsideSquare(double x, double y) {
  const double low = kInset + kCorner;
  const double high = 1 - kInset - kCorner;
  const double dx = std::max({low - x, x - high, 0.0});
  const double dy = std::max({low - y, y - high, 0.0});
  if (dx > 0 && dy > 0) return kCorner - std::hypot(dx, dy);
  return std::min({x - kInset, 1 - kInset - x, y - kInset, 1 - kInset - y});
}

// The ground: lines running to a vanishing point on the horizon, and
// across lines closer together towards it.
bool OnGrid(double x, double y, double line) {
  const double depth = (y - kHorizon) / (1 - kHorizon);
  if (depth <= 0) return false;
  const double across = std::fmod(std::sqrt(depth) * 4, 1.0);
  if (across < line * 4 / depth) return true;
  const double spread = (x - 0.5) / depth * 6;
  return std::abs(spread - std::round(spread)) < line * 6 / depth;
}

Rgba ColourAt(double x, double y, double pixel) {
  const double inside = InsideSquare(x, y);
  if (inside < 0) return kClear;
  if (inside < kFrame) return kFrameColour;
  if (OnLetter(x, y)) {
    const double row = (y - kBlockTop) / kCell;
    // Each row of letters has the whole chrome run from top to bottom.
    const double within = std::fmod(row, kGlyphHeight + kGap) / kGlyphHeight;
    return Gradient(kChromeStops, within);
  }
  const double outline = std::max(kCell * 0.3, pixel);
  if (NearLetter(x, y, outline)) return kOutline;
  if (NearLetter(x - outline * 2, y - outline * 2, outline)) return kShadow;
  if (y < kHorizon) return Gradient(kSkyStops, y / kHorizon);
  return OnGrid(x, y, std::max(0.004, pixel * 0.5)) ? kGridLine : kGround;
}

// RGBA rows from the top, 4x4 samples averaged for each pixel.
std::vector<std::uint8_t> Draw(int size) {
  constexpr int kSamples = 4;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4));
  const double pixel = 1.0 / size;
  const bool small = size < 32;
  const SmallLayout layout = LayOutSmall(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum = {0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double sample_x = x + (sx + 0.5) / kSamples;
          const double sample_y = y + (sy + 0.5) / kSamples;
          const Rgba sample = small ? SmallColourAt(sample_x, sample_y, size, layout)
                                    : ColourAt(sample_x * pixel, sample_y * pixel, pixel);
          // Colours weighted by their cover, so edges do not darken.
          sum.red += sample.red * sample.alpha;
          sum.green += sample.green * sample.alpha;
          sum.blue += sample.blue * sample.alpha;
          sum.alpha += sample.alpha;
        }
      }
      auto byte = [](double value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
      };
      const double cover = sum.alpha > 0 ? sum.alpha : 1;
      std::uint8_t* out = &pixels[static_cast<std::size_t>((y * size + x) * 4)];
      out[0] = byte(sum.red / cover);
      out[1] = byte(sum.green / cover);
      out[2] = byte(sum.blue / cover);
      out[3] = byte(sum.alpha / (kSamples * kSamples));
    }
  }
  return pixels;
}

bool WritePng(const char* path, int size, const std::vector<std::uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path, 0, pixels.data(), 0, nullptr) != 0;
}

bool WriteSource(const char* path, int size, const std::vector<std::uint8_t>& pixels) {
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return false;
  std::fprintf(file,
               "// Written by duvo_icon_tool: the window's icon.\n"
               "#include \"assets/icon/icon.h\"\n\n"
               "namespace duvo {\n\n"
               "static_assert(kIconSize == %d);\n"
               "const std::array<std::uint8_t, kIconSize * kIconSize * 4> kIconPixels = {\n",
               size);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    std::fprintf(file, "%s%d,", i % 16 == 0 ? "    " : " ", pixels[i]);
    if (i % 16 == 15) std::fputc('\n', file);
  }
  std::fprintf(file, "};\n\n}  // namespace duvo\n");
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: duvo_icon_tool png|source SIZE OUTPUT\n");
    return 2;
  }
  const std::string_view form = argv[1];
  const int size = std::atoi(argv[2]);
  if ((form != "png" && form != "source") || size < 16 || size > 1024) {
    std::fprintf(stderr, "duvo_icon_tool: wants png or source and a size from 16 to 1024\n");
    return 2;
  }
  const auto pixels = Draw(size);
  const bool written =
      form == "png" ? WritePng(argv[3], size, pixels) : WriteSource(argv[3], size, pixels);
  if (!written) {
    std::fprintf(stderr, "duvo_icon_tool: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
