#include "msx/sound/sound_mixer.h"

#include <algorithm>

#include "msx/sound/scc.h"

namespace duvo::msx {

namespace {

// One channel's swing at full volume, as the reference machine records it
// (a share of full scale, the height of a step before the output's
// filters); three channels and the click together stay within it. The
// click's and a full SCC channel's (a wave from -128 to 127 at volume 15)
// were measured against it the same way.
constexpr float kPsgChannelSwing = 0.2549f;
constexpr float kKeyClickSwing = 0.756f * kPsgChannelSwing;
constexpr float kSccChannelSwing = 0.800f * kPsgChannelSwing;

}  // namespace

SoundMixer::SoundMixer(int sampleRate) : output_(sampleRate), psg_(output_, kPsgChannelSwing) {}

void SoundMixer::setKeyClick(std::uint64_t cycle, bool level) {
  if (level != keyClick_) {
    output_.addStep(cycle, level ? kKeyClickSwing : -kKeyClickSwing);
    keyClick_ = level;
  }
}

void SoundMixer::attach(Scc& scc) {
  if (std::find(sccs_.begin(), sccs_.end(), &scc) == sccs_.end()) {
    sccs_.push_back(&scc);
    scc.connect(&output_, kSccChannelSwing);
  }
}

void SoundMixer::detach(Scc& scc) {
  const auto found = std::find(sccs_.begin(), sccs_.end(), &scc);
  if (found != sccs_.end()) {
    scc.connect(nullptr, 0);
    sccs_.erase(found);
  }
}

void SoundMixer::renderUntil(std::uint64_t cycle) {
  // In stretches of a frame or so, so that the steps waiting to be summed
  // stay few however long the caller waited.
  constexpr std::uint64_t kStretch = kCpuClockHz / 50;
  while (rendered_ < cycle) {
    rendered_ = std::min(cycle, rendered_ + kStretch);
    psg_.renderUntil(rendered_);
    for (Scc* scc : sccs_) {
      scc->renderUntil(rendered_);
    }
    output_.finishUntil(rendered_);
  }
}

void SoundMixer::takeSamples(std::vector<float>& out) {
  output_.takeSamples(out);
}

}  // namespace duvo::msx
