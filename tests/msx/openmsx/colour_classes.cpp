#include "tests/msx/openmsx/colour_classes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

namespace duvo::testing {
namespace {

std::uint32_t Rgb(const PngPicture& picture, int x, int y) {
  const std::array<int, 3> pixel = picture.at(x, y);
  return static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
}

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb);
  return text;
}

}  // namespace

ColourClassComparison CompareColourClasses(std::span<const std::uint8_t> indices, int width,
                                           const PngPicture& reference) {
  ColourClassComparison result;
  const int height = static_cast<int>(indices.size()) / width;
  if (reference.width != width || reference.height != height) {
    result.mismatched_pixels = width * height;
    result.description = "openMSX's picture is " + std::to_string(reference.width) + "x" +
                         std::to_string(reference.height) + ", ours " + std::to_string(width) +
                         "x" + std::to_string(height);
    return result;
  }
  std::map<std::pair<int, std::uint32_t>, int> pairs;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ++pairs[{indices[y * width + x], Rgb(reference, x, y)}];
  }
  std::vector<std::pair<int, std::pair<int, std::uint32_t>>> by_count;
  for (const auto& [pair, count] : pairs) by_count.push_back({count, pair});
  std::sort(by_count.begin(), by_count.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::map<int, std::uint32_t> colour_of_index;
  std::map<std::uint32_t, int> index_of_colour;
  for (const auto& [count, pair] : by_count) {
    if (colour_of_index.count(pair.first) || index_of_colour.count(pair.second)) continue;
    colour_of_index[pair.first] = pair.second;
    index_of_colour[pair.second] = pair.first;
  }

  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int index = indices[y * width + x];
      const std::uint32_t rgb = Rgb(reference, x, y);
      const auto paired = colour_of_index.find(index);
      if (paired != colour_of_index.end() && paired->second == rgb) continue;
      if (result.mismatched_pixels++ == 0) {
        const auto other = index_of_colour.find(rgb);
        result.description =
            "first at (" + std::to_string(x) + ", " + std::to_string(y) + "): our colour " +
            std::to_string(index) + " (elsewhere " +
            (paired == colour_of_index.end() ? "unpaired" : Hex(paired->second)) +
            ") on openMSX's " + Hex(rgb) + " (elsewhere our " +
            (other == index_of_colour.end() ? "nothing" : std::to_string(other->second)) + ")";
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (result.mismatched_pixels > 0) {
    result.description += "; all within x " + std::to_string(left) + "-" + std::to_string(right) +
                          ", y " + std::to_string(top) + "-" + std::to_string(bottom);
  }
  return result;
}

}  // namespace duvo::testing
