// Two recordings of the same sound compared window by window: where each
// starts, and, from those starts, each 100 ms window's strongest frequency
// and level.
#pragma once

#include <cstddef>
#include <vector>

namespace duvo::msx::test {

// The first sample louder than threshold, or the end.
std::size_t Onset(const std::vector<float>& samples, double threshold = 0.02);

struct SoundWindow {
  double seconds;  // from the start
  bool tone;       // a tone whose frequency is compared, not noise
};

// Each window of ours from our_start and of theirs from their_start agrees
// within tolerance in level and, for a tone, in frequency; the figures are
// printed as a table.
void ExpectSameWindows(const std::vector<float>& ours, std::size_t our_start,
                       const std::vector<float>& theirs, std::size_t their_start, int sample_rate,
                       const std::vector<SoundWindow>& windows, double tolerance = 0.03);

}  // namespace duvo::msx::test
