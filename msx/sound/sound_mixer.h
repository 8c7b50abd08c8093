// Everything the MSX sounds through: the sound generator, the key click (the
// PPI's port C bit 7) and the wave chips that cartridges bring, mixed at the
// relative levels of the reference machine into one mono stream of float
// samples (about -1 to 1) at the host's rate.
#pragma once

#include <cstdint>
#include <vector>

#include "msx/sound/band_limited_buffer.h"
#include "msx/sound/psg.h"

namespace duvo::msx {

class Scc;

class SoundMixer {
 public:
  explicit SoundMixer(int sampleRate);
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  Psg& psg() { return psg_; }
  int sampleRate() const { return output_.sampleRate(); }

  void setKeyClick(std::uint64_t cycle, bool level);

  // A cartridge's wave chip plays through the mixer while attached.
  void attach(Scc& scc);
  void detach(Scc& scc);

  // Renders every source up to cycle (never backwards).
  void renderUntil(std::uint64_t cycle);

  // Appends the samples rendered so far to out and forgets them.
  void takeSamples(std::vector<float>& out);

 private:
  BandLimitedBuffer output_;
  Psg psg_;
  std::vector<Scc*> sccs_;
  bool keyClick_ = false;
  std::uint64_t rendered_ = 0;
};

}  // namespace duvo::msx
