// Where a host's speaker goes: the timelines the services give in, the
// sound card and a WAV recording of the whole run out. The recording is
// written as the run goes, up to each moment a timeline is given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/shared/speaker_record.h"

namespace duvo {

class SoundCard;
class WavRecorder;

class SpeakerOutput {
 public:
  // record_path: the WAV file to record to, or empty for none.
  explicit SpeakerOutput(std::string record_path);
  ~SpeakerOutput();
  SpeakerOutput(const SpeakerOutput&) = delete;
  SpeakerOutput& operator=(const SpeakerOutput&) = delete;

  // The timeline given at now_seconds; card, when there is one, plays it.
  void play(const std::vector<Tone>& timeline, double now_seconds, SoundCard* card);

  // The tones given so far, to a card opened since.
  void resend(SoundCard& card) const;

  // Completes the recording of what played until end_seconds, if one was
  // asked for. The failure as a line for standard error ("duvo: ...\n"),
  // or empty.
  std::string writeRecording(double end_seconds);

  // Whether the recording failed.
  bool failed() const { return !failure_.empty(); }

 private:
  // Records what played until seconds; a failure ends the recording.
  void recordUntil(double seconds);

  const std::string record_path_;
  SpeakerRecord record_;
  std::unique_ptr<WavRecorder> recorder_;
  std::string failure_;
};

}  // namespace duvo
