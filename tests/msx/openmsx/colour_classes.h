// Our indexed pictures against openMSX's RGB ones. The palettes differ, so
// what must agree is the partition of the pixels into colours: each of our
// colour indices shows as one RGB colour of openMSX's, and no two as the
// same one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tests/support/png_file.h"

namespace duvo::testing {

struct ColourClassComparison {
  int mismatched_pixels = 0;
  std::string description;  // where they part, for a failure message
};

// Pairs each index with the RGB colour it most often lies on, most common
// pairs first, each RGB colour taken once; a pixel whose pair is not one of
// those is a mismatch.
ColourClassComparison CompareColourClasses(std::span<const std::uint8_t> indices, int width,
                                           const PngPicture& reference);

}  // namespace duvo::testing
