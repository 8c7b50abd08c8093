#include "platform/hosts/shared/speaker_record.h"

#include <algorithm>

namespace duvo {

void SpeakerRecord::replace(const std::vector<Tone>& timeline, double now_seconds) {
  for (Tone tone : pending_) {
    if (tone.start_seconds >= now_seconds) continue;
    tone.end_seconds = std::min(tone.end_seconds, now_seconds);
    played_.push_back(tone);
  }
  pending_.clear();
  for (Tone tone : timeline) {
    tone.start_seconds = std::max(tone.start_seconds, now_seconds);
    if (tone.end_seconds > tone.start_seconds) pending_.push_back(tone);
  }
}

std::vector<Tone> SpeakerRecord::tones() const {
  std::vector<Tone> all = played_;
  all.insert(all.end(), pending_.begin(), pending_.end());
  return all;
}

std::vector<Tone> SpeakerRecord::playedUntil(double end_seconds) const {
  std::vector<Tone> played;
  for (Tone tone : tones()) {
    if (tone.start_seconds >= end_seconds) break;
    tone.end_seconds = std::min(tone.end_seconds, end_seconds);
    played.push_back(tone);
  }
  return played;
}

void SpeakerRecord::forgetBefore(double seconds) {
  std::erase_if(played_, [seconds](const Tone& tone) { return tone.end_seconds < seconds; });
}

}  // namespace duvo
