// What the speaker costs the sound card's thread while a tone plays: the
// square wave alone, and through the model of the cone and case, in the
// card's buffers of 1024 samples at 44.1 kHz. Prints each as a share of one
// core (the time a second of sound takes to make, over a second).
// Goal: the model under 1 % of a core. Run it on one core: taskset -c 2 ...
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/hosts/shared/speaker_model.h"
#include "platform/hosts/shared/square_wave.h"

namespace {

using Clock = std::chrono::steady_clock;

// The share of a core that making seconds of sound took, best of runs.
double ShareOfACore(bool through_cone, int hz, double seconds) {
  const std::vector<duvo::Tone> tones = {{0, seconds, hz, false}};
  std::vector<std::int16_t> buffer(1024);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    duvo::SpeakerCone cone(duvo::kSampleRate);
    const auto start = Clock::now();
    for (double at = 0; at < seconds; at += 1024.0 / duvo::kSampleRate) {
      duvo::RenderTones(tones, at, duvo::kSampleRate, buffer);
      if (through_cone) cone.filter(buffer);
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return 100 * best / seconds;
}

}  // namespace

int main() {
  std::printf("a tone playing, share of one core (best of 5 runs of 20 s of sound)\n");
  std::printf("%-10s %14s %14s %14s\n", "tone", "square", "model", "model's own");
  for (const int hz : {100, 1000, 5000}) {
    const double square = ShareOfACore(false, hz, 20);
    const double model = ShareOfACore(true, hz, 20);
    std::printf("%-10d %12.3f %% %12.3f %% %12.3f %%\n", hz, square, model, model - square);
  }
  std::printf("goal: the model under 1 %% of a core\n");
  return 0;
}
