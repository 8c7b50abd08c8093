#include "platform/hosts/shared/sample_stream.h"

#include <algorithm>
#include <cmath>

namespace duvo {
namespace {

// Times from the host clock carry rounding; stretches this close are one.
constexpr std::int64_t kJoinSamples = 2;

std::int16_t Clipped(float sample) {
  const float scaled = std::clamp(sample * kStreamAmplitude, -32767.0f, 32767.0f);
  return static_cast<std::int16_t>(std::lround(scaled));
}

}  // namespace

std::int64_t SampleStream::IndexAt(double seconds) {
  return std::llround(seconds * kSoundSampleRate);
}

void SampleStream::add(double start_seconds, std::span<const float> samples) {
  if (samples.empty()) return;
  const std::int64_t first = IndexAt(start_seconds);
  if (runs_.empty() || std::abs(first - runs_.back().end()) > kJoinSamples) {
    runs_.push_back({first, {}});
  }
  std::vector<std::int16_t>& run = runs_.back().samples;
  run.reserve(run.size() + samples.size());
  for (const float sample : samples) run.push_back(Clipped(sample));
}

void SampleStream::mixInto(std::int64_t first, std::span<std::int16_t> out) const {
  const std::int64_t last = first + static_cast<std::int64_t>(out.size());
  for (const Run& run : runs_) {
    const std::int64_t from = std::max(first, run.first), to = std::min(last, run.end());
    for (std::int64_t index = from; index < to; ++index) {
      std::int16_t& sample = out[static_cast<std::size_t>(index - first)];
      sample = static_cast<std::int16_t>(std::clamp(
          sample + run.samples[static_cast<std::size_t>(index - run.first)], -32767, 32767));
    }
  }
}

std::int64_t SampleStream::nextSampleFrom(std::int64_t index) const {
  for (const Run& run : runs_) {
    if (run.end() > index) return std::max(index, run.first);
  }
  return end();
}

void SampleStream::forgetBefore(std::int64_t index) {
  std::erase_if(runs_, [index](const Run& run) { return run.end() <= index; });
  // The front of a run goes only once it is long, so that a stream read as
  // it plays is not moved for every stretch.
  if (!runs_.empty() && index - runs_.front().first > kSoundSampleRate) {
    Run& run = runs_.front();
    run.samples.erase(run.samples.begin(), run.samples.begin() + (index - run.first));
    run.first = index;
  }
}

}  // namespace duvo
