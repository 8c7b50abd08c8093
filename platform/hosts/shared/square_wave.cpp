#include "platform/hosts/shared/square_wave.h"

#include <cmath>

namespace duvo {
namespace {

// The console bell when the speaker did not say its pitch.
constexpr int kBellHz = 800;

}  // namespace

void RenderTones(const std::vector<Tone>& tones, double start_seconds, int sample_rate,
                 std::span<std::int16_t> samples) {
  std::size_t tone = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = start_seconds + static_cast<double>(i) / sample_rate;
    while (tone < tones.size() && tones[tone].end_seconds <= t) ++tone;
    samples[i] = 0;
    if (tone == tones.size() || tones[tone].start_seconds > t) continue;
    int frequency = tones[tone].frequency_hz;
    if (frequency == 0 && tones[tone].bell) frequency = kBellHz;
    // Silence is a tone too high to hear; above half the sample rate it would
    // only come back as noise.
    if (frequency <= 0 || frequency * 2 > sample_rate) continue;
    // The phase runs from time 0, so a tone split in two stays one wave.
    const double phase = t * frequency - std::floor(t * frequency);
    samples[i] = phase < 0.5 ? kSquareAmplitude : static_cast<std::int16_t>(-kSquareAmplitude);
  }
}

}  // namespace duvo
