// What the speaker actually played, from the timelines the services gave:
// each new timeline replaces the part of the old one that had not played yet.
#pragma once

#include <vector>

#include "platform/host.h"

namespace duvo {

class SpeakerRecord {
 public:
  // The timeline given at now_seconds: what played before now stays played.
  void replace(const std::vector<Tone>& timeline, double now_seconds);

  // Everything played, and to play, in order of start.
  std::vector<Tone> tones() const;
  // What had played by end_seconds: the tones cut there.
  std::vector<Tone> playedUntil(double end_seconds) const;

  // Drops the played tones that ended before this time.
  void forgetBefore(double seconds);

 private:
  std::vector<Tone> played_;
  std::vector<Tone> pending_;
};

}  // namespace duvo
