#include "platform/hosts/shared/monitor_look.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DUVO_WIDEN_BY_AVX2 1
#endif

// The loops over every pixel are made three times on x86-64: for AVX-512
// (x86-64-v4, twice AVX2's width), for AVX2 and for any such processor; the
// program takes the one its processor has at its start. Every copy draws the
// same pixels: the file is built without fused multiply-adds (which
// x86-64-v4 has), so that the glow's floats round alike in all of them.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ForAnyOrWideVectors __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ForAnyOrWideVectors
#endif

namespace duvo {
namespace {

// The tube's light for a signal of 1 is its phosphor's colour: a white a
// little cooler than the signal's, as on the 9300 K monitors of the time.
constexpr std::array<float, 3> kPhosphorWhite = {0.95f, 0.98f, 1.0f};  // red, green, blue
// The tube's gamma against the gamma the picture was made for.
constexpr float kGammaRatio = 1.12f;
// A scan line's height profile: a Gaussian of this width, in lines.
constexpr double kBeamSigma = 0.3;
// Below this many window pixels a line the lines cannot be told apart;
// their gaps deepen over one pixel more to the full profile.
constexpr double kLinesFadeFrom = 1.5;
constexpr double kLinesFadeOver = 1.0;
// How far the glow reaches (to 1/e), in pixels of a 640-pixel-wide picture,
// and how much light it adds.
constexpr double kGlowReach = 1.6;
constexpr float kGlowLight = 0.25f;
// The softest edge between two pixels, in picture pixels; where one window
// pixel covers more than that, the edge takes one window pixel.
constexpr double kEdgeWidth = 0.35;

// A row's light in units of 1/128: two lines may add up to twice a row's
// light, and 255 * 256 still fits 16 bits.
constexpr int kWholeLight = 128;

// The tube's light of each 8-bit signal level, for each channel.
const std::array<std::array<float, 256>, 3>& LightOfSignal() {
  static const auto table = [] {
    std::array<std::array<float, 256>, 3> light{};
    for (int channel = 0; channel < 3; ++channel) {
      for (int level = 0; level < 256; ++level) {
        light[channel][level] =
            kPhosphorWhite[channel] * std::pow(static_cast<float>(level) / 255.0f, kGammaRatio);
      }
    }
    return light;
  }();
  return table;
}

// Two rows of 0x00RRGGBB pixels mixed with their weights (in 1/128, together
// at most 256), byte by byte, brighter than 255 held at 255. The loops are
// made within each of the copies below, for its processor.
[[gnu::always_inline]] inline void MixRowsLoop(const std::uint8_t* upper, const std::uint8_t* lower,
                                               std::uint16_t upper_weight,
                                               std::uint16_t lower_weight, std::uint8_t* out,
                                               int bytes) {
  for (int i = 0; i < bytes; ++i) {
    const auto sum = static_cast<std::uint16_t>(upper[i] * upper_weight + lower[i] * lower_weight);
    const auto level = static_cast<std::uint16_t>(sum >> 7);
    out[i] = static_cast<std::uint8_t>(level > 255 ? 255 : level);
  }
}

[[gnu::always_inline]] inline void LightRowLoop(const std::uint8_t* row, std::uint16_t weight,
                                                std::uint8_t* out, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    const auto level = static_cast<std::uint16_t>(static_cast<std::uint16_t>(row[i] * weight) >> 7);
    out[i] = static_cast<std::uint8_t>(level > 255 ? 255 : level);
  }
}

ForAnyOrWideVectors void MixRowsWide(const std::uint8_t* upper, const std::uint8_t* lower,
                                     std::uint16_t upper_weight, std::uint16_t lower_weight,
                                     std::uint8_t* out, int bytes) {
  MixRowsLoop(upper, lower, upper_weight, lower_weight, out, bytes);
}

void MixRowsPlain(const std::uint8_t* upper, const std::uint8_t* lower, std::uint16_t upper_weight,
                  std::uint16_t lower_weight, std::uint8_t* out, int bytes) {
  MixRowsLoop(upper, lower, upper_weight, lower_weight, out, bytes);
}

ForAnyOrWideVectors void LightRowWide(const std::uint8_t* row, std::uint16_t weight,
                                      std::uint8_t* out, int bytes) {
  LightRowLoop(row, weight, out, bytes);
}

void LightRowPlain(const std::uint8_t* row, std::uint16_t weight, std::uint8_t* out, int bytes) {
  LightRowLoop(row, weight, out, bytes);
}

// Each window pixel of a row between the two picture pixels either side of
// its middle: red and blue in one step, green in another.
void WidenRow(const std::uint32_t* picture_row, const std::int32_t* lefts,
              const std::uint32_t* right_shares, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t left = picture_row[lefts[x]];
    const std::uint32_t right = picture_row[lefts[x] + 1];
    const std::uint32_t share = right_shares[x];
    const std::uint32_t red_blue =
        (((left & 0xFF00FF) * (256 - share) + (right & 0xFF00FF) * share) >> 8) & 0xFF00FF;
    const std::uint32_t green =
        (((left & 0xFF00) * (256 - share) + (right & 0xFF00) * share) >> 8) & 0xFF00;
    out[x] = red_blue | green;
  }
}

#ifdef DUVO_WIDEN_BY_AVX2
// WidenRow eight window pixels at a time, where the picture pixels that
// eight of them take lie within eight of each other: for each eight, the
// first picture pixel they take (bases), where each takes its left one
// from there (offsets, eight a block) and each byte's share (shares,
// thirty-two a block). The row must have eight pixels to spare at its end.
// Four pixels' bytes as 16-bit lanes, between left and right by each lane's share.
__attribute__((target("avx2"))) inline __m256i MixFour(__m128i left, __m128i right, __m256i share) {
  const __m256i whole = _mm256_set1_epi16(256);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(left),
                                                               _mm256_sub_epi16(whole, share)),
                                            _mm256_mullo_epi16(_mm256_cvtepu8_epi16(right), share)),
                           8);
}

__attribute__((target("avx2"))) void WidenRowByEights(const std::uint32_t* picture_row,
                                                      const std::int32_t* bases,
                                                      const std::int32_t* offsets,
                                                      const std::uint16_t* shares,
                                                      std::uint32_t* out, int blocks) {
  const __m256i one = _mm256_set1_epi32(1);
  for (int block = 0; block < blocks; ++block) {
    const __m256i near =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picture_row + bases[block]));
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + 8 * block));
    const __m256i left = _mm256_permutevar8x32_epi32(near, at);
    const __m256i right = _mm256_permutevar8x32_epi32(near, _mm256_add_epi32(at, one));
    const __m256i share_low =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shares + 32 * block));
    const __m256i share_high =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shares + 32 * block + 16));
    const __m256i low =
        MixFour(_mm256_castsi256_si128(left), _mm256_castsi256_si128(right), share_low);
    const __m256i high =
        MixFour(_mm256_extracti128_si256(left, 1), _mm256_extracti128_si256(right, 1), share_high);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * block), packed);
  }
}
#endif

// The same where each window pixel takes one picture pixel whole (the
// window as wide as the picture, or a whole number of times as wide).
void PickRow(const std::uint32_t* picture_row, const std::int32_t* picks, std::uint32_t* out,
             int width) {
  for (int x = 0; x < width; ++x) out[x] = picture_row[picks[x]];
}

// One channel of a row lit: each pixel's own light and the glow of its
// neighbours (emitted has reach pixels of darkness before and after the
// row), as 8-bit levels. The reach is a constant, so that the taps unroll
// and the pixels go several at a time; it is made within each of GlowRow's
// copies.
template <int kReach>
[[gnu::always_inline]] inline void GlowRowReaching(const float* emitted, const float* weights,
                                                   std::uint8_t* levels, int width) {
  for (int k = 0; k < width; ++k) {
    // From the first tap's light rather than from 0: the same sum, as no light is below 0.
    float glow = weights[0] * emitted[k];
    for (int tap = 1; tap <= 2 * kReach; ++tap) glow += weights[tap] * emitted[k + tap];
    const float lit = (emitted[k + kReach] + kGlowLight * glow) * (1 / (1 + kGlowLight));
    levels[k] = static_cast<std::uint8_t>(std::min(lit * 255.0f + 0.5f, 255.0f));
  }
}

[[gnu::always_inline]] inline void GlowRowLoop(const float* emitted, const float* weights,
                                               int reach, std::uint8_t* levels, int width) {
  switch (reach) {
    case 1:
      return GlowRowReaching<1>(emitted, weights, levels, width);
    case 2:
      return GlowRowReaching<2>(emitted, weights, levels, width);
    case 3:
      return GlowRowReaching<3>(emitted, weights, levels, width);
    case 4:
      return GlowRowReaching<4>(emitted, weights, levels, width);
    case 5:
      return GlowRowReaching<5>(emitted, weights, levels, width);
    case 6:
      return GlowRowReaching<6>(emitted, weights, levels, width);
    case 7:
      return GlowRowReaching<7>(emitted, weights, levels, width);
    default:
      return GlowRowReaching<8>(emitted, weights, levels, width);
  }
}

ForAnyOrWideVectors void GlowRowWide(const float* emitted, const float* weights, int reach,
                                     std::uint8_t* levels, int width) {
  GlowRowLoop(emitted, weights, reach, levels, width);
}

void GlowRowPlain(const float* emitted, const float* weights, int reach, std::uint8_t* levels,
                  int width) {
  GlowRowLoop(emitted, weights, reach, levels, width);
}

double BeamProfile(double distance) {
  constexpr double kPeak = 0.3989422804014327 / kBeamSigma;  // 1 / (sigma sqrt(2 pi))
  return kPeak * std::exp(-distance * distance / (2 * kBeamSigma * kBeamSigma));
}

}  // namespace

std::optional<Look> LookNamed(std::string_view name) {
  if (name == "sharp") return Look::Sharp;
  if (name == "vga") return Look::Vga;
  return std::nullopt;
}

std::string_view NameOfLook(Look look) {
  return look == Look::Vga ? "vga" : "sharp";
}

Look NextLook(Look look) {
  return look == Look::Vga ? Look::Sharp : Look::Vga;
}

PictureRect FourByThreeRect(int width, int height) {
  PictureRect rect{0, 0, width, height};
  if (width * 3 > height * 4) {
    rect.width = height * 4 / 3;
  } else {
    rect.height = width * 3 / 4;
  }
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

int ScanLinesOf(int picture_rows) {
  return picture_rows < 300 ? 2 * picture_rows : picture_rows;
}

void MonitorLook::drawWhole(Look look, const RgbPicture& picture, const PixelSurface& surface) {
  const PictureRect rect = FourByThreeRect(surface.width, surface.height);
  draw(look, picture, surface, rect);
  // The black around the picture stays as it was drawn on the same surface.
  if (surface.pixels == black_surface_.pixels && surface.width == black_surface_.width &&
      surface.height == black_surface_.height && surface.pitch == black_surface_.pitch) {
    return;
  }
  black_surface_ = surface;
  const auto black = [&](int x, int y, int width, int height) {
    for (int row = y; row < y + height; ++row) {
      std::fill_n(surface.pixels + static_cast<std::ptrdiff_t>(row) * surface.pitch + x, width, 0u);
    }
  };
  black(0, 0, surface.width, rect.y);
  black(0, rect.y + rect.height, surface.width, surface.height - rect.y - rect.height);
  black(0, rect.y, rect.x, rect.height);
  black(rect.x + rect.width, rect.y, surface.width - rect.x - rect.width, rect.height);
}

void MonitorLook::draw(Look look, const RgbPicture& picture, const PixelSurface& surface,
                       const PictureRect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  if (picture.width <= 0 || picture.height <= 0) {
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
      std::fill_n(surface.pixels + static_cast<std::ptrdiff_t>(row) * surface.pitch + rect.x,
                  rect.width, 0u);
    }
    return;
  }
  if (look == Look::Vga) {
    drawVga(picture, surface, rect);
  } else {
    drawSharp(picture, surface, rect);
  }
}

// The nearest picture pixel to each window pixel's middle, stepped in 16.16
// fixed point from half a step in, as the window system's own scaled copy
// steps.
void MonitorLook::drawSharp(const RgbPicture& picture, const PixelSurface& surface,
                            const PictureRect& rect) {
  const auto step_x =
      (static_cast<std::uint32_t>(picture.width) << 16) / static_cast<std::uint32_t>(rect.width);
  const auto step_y =
      (static_cast<std::uint32_t>(picture.height) << 16) / static_cast<std::uint32_t>(rect.height);
  std::vector<int>& from = sharp_columns_;
  from.resize(static_cast<std::size_t>(rect.width));
  std::uint32_t position = step_x / 2;
  for (int& column : from) {
    column = static_cast<int>(position >> 16);
    position += step_x;
  }
  position = step_y / 2;
  int previous_row = -1;
  std::uint32_t* previous_out = nullptr;
  for (int y = 0; y < rect.height; ++y, position += step_y) {
    const int row = static_cast<int>(position >> 16);
    std::uint32_t* out =
        surface.pixels + static_cast<std::ptrdiff_t>(rect.y + y) * surface.pitch + rect.x;
    if (row == previous_row) {
      std::memcpy(out, previous_out, static_cast<std::size_t>(rect.width) * 4);
    } else {
      const std::uint32_t* in = picture.pixels + static_cast<std::ptrdiff_t>(row) * picture.width;
      for (int x = 0; x < rect.width; ++x) out[x] = in[from[static_cast<std::size_t>(x)]];
    }
    previous_row = row;
    previous_out = out;
  }
}

void MonitorLook::layOut(const RgbPicture& picture, const PictureRect& rect) {
  picture_width_ = picture.width;
  picture_height_ = picture.height;
  rect_width_ = rect.width;
  rect_height_ = rect.height;

  // Across: between the two pixels either side of each window pixel's
  // middle, with an edge kEdgeWidth wide (or one window pixel) between them.
  const double across = static_cast<double>(picture.width) / rect.width;
  const double edge = std::max(kEdgeWidth, across);
  lefts_.resize(static_cast<std::size_t>(rect.width));
  right_shares_.resize(static_cast<std::size_t>(rect.width));
  for (int x = 0; x < rect.width; ++x) {
    const double middle = (x + 0.5) * across - 0.5;
    int left = static_cast<int>(std::floor(middle));
    double beyond = middle - left;
    if (left < 0) {
      left = 0;
      beyond = 0;
    } else if (left >= picture.width - 1) {
      left = picture.width - 1;
      beyond = 0;
    }
    const double share = std::clamp((beyond - 0.5) / edge + 0.5, 0.0, 1.0);
    lefts_[static_cast<std::size_t>(x)] = left;
    right_shares_[static_cast<std::size_t>(x)] =
        static_cast<std::uint32_t>(std::lround(share * 256));
  }

  // Where no column blends two pixels, each takes one.
  picks_.clear();
  if (std::all_of(right_shares_.begin(), right_shares_.end(),
                  [](std::uint32_t share) { return share == 0 || share == 256; })) {
    for (std::size_t x = 0; x < lefts_.size(); ++x) {
      picks_.push_back(lefts_[x] + (right_shares_[x] == 256 ? 1 : 0));
    }
  }

  // Eight columns at a time where the processor can and their pixels lie
  // close enough.
  eight_bases_.clear();
  eight_offsets_.clear();
  eight_shares_.clear();
#ifdef DUVO_WIDEN_BY_AVX2
  if (picks_.empty() && instructions_ == LookInstructions::Widest &&
      __builtin_cpu_supports("avx2")) {
    const std::size_t blocks = lefts_.size() / 8;
    bool close = true;
    for (std::size_t block = 0; block < blocks && close; ++block) {
      close = lefts_[8 * block + 7] + 1 - lefts_[8 * block] < 8;
    }
    for (std::size_t block = 0; block < blocks && close; ++block) {
      const std::int32_t base = lefts_[8 * block];
      eight_bases_.push_back(base);
      for (std::size_t x = 8 * block; x < 8 * block + 8; ++x) {
        eight_offsets_.push_back(lefts_[x] - base);
        eight_shares_.insert(eight_shares_.end(), 4, static_cast<std::uint16_t>(right_shares_[x]));
      }
    }
    if (!close) {
      eight_bases_.clear();
      eight_offsets_.clear();
      eight_shares_.clear();
    }
  }
#endif

  // Down: each window row takes the light of the scan lines over it, summed
  // over the row's height. A line's light falls off from its middle, so
  // that a gap shows between lines; where the window has too few pixels a
  // line for that, the lines blend into an even light.
  const int lines = ScanLinesOf(picture.height);
  const int lines_a_row = lines / picture.height;
  const double pixels_a_line = static_cast<double>(rect.height) / lines;
  const double depth = std::clamp((pixels_a_line - kLinesFadeFrom) / kLinesFadeOver, 0.0, 1.0);
  constexpr int kSamples = 8;
  rows_.resize(static_cast<std::size_t>(rect.height));
  for (int y = 0; y < rect.height; ++y) {
    const int middle_line = std::min(lines - 1, static_cast<int>((y + 0.5) / pixels_a_line));
    const int middle_row = middle_line / lines_a_row;
    std::array<double, 3> light{};  // rows middle_row - 1 to middle_row + 1
    for (int sample = 0; sample < kSamples; ++sample) {
      const double at = (y + (sample + 0.5) / kSamples) / pixels_a_line;
      const int on_line = std::min(lines - 1, static_cast<int>(at));
      for (int line = on_line - 2; line <= on_line + 2; ++line) {
        if (line < 0 || line >= lines) continue;
        const int index = line / lines_a_row - middle_row + 1;
        if (index < 0 || index > 2) continue;
        const double even = line == on_line ? 1.0 : 0.0;
        const double profile = depth > 0 ? BeamProfile(at - line - 0.5) : 0;
        light[static_cast<std::size_t>(index)] += depth * profile + (1 - depth) * even;
      }
    }
    const bool above = light[0] > light[2] && middle_row > 0;
    const int upper = above ? middle_row - 1 : middle_row;
    double upper_light = above ? light[0] : light[1];
    double lower_light = above ? light[1] : light[2];
    if (upper + 1 >= picture.height) lower_light = 0;
    upper_light *= static_cast<double>(kWholeLight) / kSamples;
    lower_light *= static_cast<double>(kWholeLight) / kSamples;
    const double total = upper_light + lower_light;
    if (total > 2 * kWholeLight) {
      upper_light *= 2 * kWholeLight / total;
      lower_light *= 2 * kWholeLight / total;
    }
    rows_[static_cast<std::size_t>(y)] = {upper, static_cast<int>(std::lround(upper_light)),
                                          static_cast<int>(std::lround(lower_light))};
  }

  // The glow's weights either side, falling off exponentially, adding up to 1.
  const double reach = kGlowReach * picture.width / 640;
  const int taps = std::clamp(static_cast<int>(std::ceil(3 * reach)), 1, 8);
  glow_weights_.resize(static_cast<std::size_t>(2 * taps + 1));
  double sum = 0;
  for (int tap = -taps; tap <= taps; ++tap) sum += std::exp(-std::abs(tap) / reach);
  for (int tap = -taps; tap <= taps; ++tap) {
    glow_weights_[static_cast<std::size_t>(tap + taps)] =
        static_cast<float>(std::exp(-std::abs(tap) / reach) / sum);
  }
  lit_rows_.assign(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(picture.height),
                   0);
  drawn_rows_.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  row_known_.assign(static_cast<std::size_t>(picture.height), false);
  emitted_.assign((static_cast<std::size_t>(picture.width) + 2 * taps) * 3, 0.0f);
  rows_to_light_.assign(static_cast<std::size_t>(picture.height), false);
}

// A picture row as the tube lights it: each pixel's light through the
// phosphor, a glow spread both ways along the line, then widened to the
// window's pixels.
void MonitorLook::widenRow(const RgbPicture& picture, int row) {
  const auto width = static_cast<std::size_t>(picture.width);
  const auto reach = static_cast<std::size_t>(glow_weights_.size() / 2);
  const std::size_t padded = width + 2 * reach;
  const std::uint32_t* in = picture.pixels + row * width;
  std::uint32_t* out = lit_rows_.data() + static_cast<std::size_t>(row) * lefts_.size();
  // A black row (the lines between text, an empty screen) stays black.
  if (std::all_of(in, in + width, [](std::uint32_t colour) { return (colour & 0xFFFFFF) == 0; })) {
    std::fill_n(out, lefts_.size(), 0u);
    return;
  }
  const auto& light = LightOfSignal();
  // One channel after another, with reach pixels of darkness either side
  // (laid out once, never written).
  float* red = emitted_.data() + reach;
  float* green = red + padded;
  float* blue = green + padded;
  for (std::size_t k = 0; k < width; ++k) {
    const std::uint32_t colour = in[k];
    red[k] = light[0][(colour >> 16) & 0xFF];
    green[k] = light[1][(colour >> 8) & 0xFF];
    blue[k] = light[2][colour & 0xFF];
  }
  levels_.resize(width * 3);
  for (std::size_t channel = 0; channel < 3; ++channel) {
    (instructions_ == LookInstructions::Widest ? GlowRowWide : GlowRowPlain)(
        emitted_.data() + channel * padded, glow_weights_.data(),
        static_cast<int>(glow_weights_.size() / 2), levels_.data() + channel * width,
        static_cast<int>(width));
  }
  glowing_.resize(width);
  for (std::size_t k = 0; k < width; ++k) {
    glowing_[k] = std::uint32_t{levels_[k]} << 16 | std::uint32_t{levels_[width + k]} << 8 |
                  levels_[2 * width + k];
  }
  glowing_.push_back(glowing_.back());  // the last column has no right-hand neighbour
  const int columns = static_cast<int>(lefts_.size());
  if (!picks_.empty()) {
    PickRow(glowing_.data(), picks_.data(), out, columns);
    return;
  }
#ifdef DUVO_WIDEN_BY_AVX2
  if (!eight_bases_.empty()) {
    glowing_.resize(glowing_.size() + 8, 0);
    const int blocks = static_cast<int>(eight_bases_.size());
    WidenRowByEights(glowing_.data(), eight_bases_.data(), eight_offsets_.data(),
                     eight_shares_.data(), out, blocks);
    WidenRow(glowing_.data(), lefts_.data() + 8 * blocks, right_shares_.data() + 8 * blocks,
             out + 8 * blocks, columns - 8 * blocks);
    return;
  }
#endif
  WidenRow(glowing_.data(), lefts_.data(), right_shares_.data(), out, columns);
}

void MonitorLook::drawVga(const RgbPicture& picture, const PixelSurface& surface,
                          const PictureRect& rect) {
  if (picture.width != picture_width_ || picture.height != picture_height_ ||
      rect.width != rect_width_ || rect.height != rect_height_) {
    layOut(picture, rect);
  }
  const auto width = static_cast<std::size_t>(picture.width);
  for (int row = 0; row < picture.height; ++row) {
    const std::uint32_t* in = picture.pixels + static_cast<std::size_t>(row) * width;
    std::uint32_t* kept = drawn_rows_.data() + static_cast<std::size_t>(row) * width;
    const bool changed =
        !row_known_[static_cast<std::size_t>(row)] || std::memcmp(in, kept, width * 4) != 0;
    rows_to_light_[static_cast<std::size_t>(row)] = changed;
    if (changed) {
      std::memcpy(kept, in, width * 4);
      row_known_[static_cast<std::size_t>(row)] = true;
    }
  }
  // Each changed row is lit just before the first window row that takes its
  // light, so that the mix below finds it still in the cache.
  next_row_to_light_ = 0;
  const int bytes = rect.width * 4;
  const bool wide = instructions_ == LookInstructions::Widest;
  for (int y = 0; y < rect.height; ++y) {
    const Row& lit = rows_[static_cast<std::size_t>(y)];
    lightRowsUpTo(picture, lit.lower_weight == 0 ? lit.upper : lit.upper + 1);
    auto* out = reinterpret_cast<std::uint8_t*>(
        surface.pixels + static_cast<std::ptrdiff_t>(rect.y + y) * surface.pitch + rect.x);
    const auto* upper = reinterpret_cast<const std::uint8_t*>(
        lit_rows_.data() + static_cast<std::size_t>(lit.upper) * lefts_.size());
    if (lit.lower_weight == 0) {
      (wide ? LightRowWide : LightRowPlain)(upper, static_cast<std::uint16_t>(lit.upper_weight),
                                            out, bytes);
    } else {
      (wide ? MixRowsWide : MixRowsPlain)(upper, upper + bytes,
                                          static_cast<std::uint16_t>(lit.upper_weight),
                                          static_cast<std::uint16_t>(lit.lower_weight), out, bytes);
    }
  }
  // The rows no window row takes are kept lit for the next frame all the same.
  lightRowsUpTo(picture, picture.height - 1);
}

void MonitorLook::lightRowsUpTo(const RgbPicture& picture, int last) {
  const auto width = static_cast<std::size_t>(picture.width);
  for (; next_row_to_light_ <= last; ++next_row_to_light_) {
    const int row = next_row_to_light_;
    if (!rows_to_light_[static_cast<std::size_t>(row)]) continue;
    // A row like the one above it (a blank line, a bar) is lit alike.
    const std::uint32_t* in = picture.pixels + static_cast<std::size_t>(row) * width;
    if (row > 0 && std::memcmp(in, in - width, width * 4) == 0) {
      std::uint32_t* lit = lit_rows_.data() + static_cast<std::size_t>(row) * lefts_.size();
      std::memcpy(lit, lit - lefts_.size(), lefts_.size() * 4);
      continue;
    }
    widenRow(picture, row);
  }
}

}  // namespace duvo
