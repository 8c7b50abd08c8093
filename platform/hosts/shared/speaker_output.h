// Where a host's speaker goes: the timelines the services give in, and the
// built-in machine's samples; the sound card and a WAV recording of the whole
// run out. The recording is written as the run goes, up to each moment a
// timeline or a stretch of samples is given.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/shared/sample_stream.h"
#include "platform/hosts/shared/speaker_model.h"
#include "platform/hosts/shared/speaker_record.h"

namespace duvo {

class SoundCard;
class WavRecorder;

class SpeakerOutput {
 public:
  // record_path: the WAV file to record to, or empty for none; recorded:
  // how the speaker sounds there.
  SpeakerOutput(std::string record_path, SpeakerSound recorded);
  ~SpeakerOutput();
  SpeakerOutput(const SpeakerOutput&) = delete;
  SpeakerOutput& operator=(const SpeakerOutput&) = delete;

  // The timeline given at now_seconds; card, when there is one, plays it.
  void play(const std::vector<Tone>& timeline, double now_seconds, SoundCard* card);

  // The built-in machine's samples from start_seconds; card, when there is
  // one, plays them beside the tones.
  void sound(double start_seconds, std::span<const float> samples, SoundCard* card);

  // The tones given so far, to a card opened since.
  void resend(SoundCard& card) const;

  // Completes the recording of what played until end_seconds, if one was
  // asked for. The failure as a line for standard error ("duvo: ...\n"),
  // or empty.
  std::string writeRecording(double end_seconds);

  // Whether the recording failed.
  bool failed() const { return !failure_.empty(); }

 private:
  bool recording() const { return !record_path_.empty() && !failed(); }
  // Records what played until seconds; a failure ends the recording.
  void recordUntil(double seconds);

  const std::string record_path_;
  SpeakerRecord record_;
  // The machine's samples not yet recorded, and where the last stretch ended.
  SampleStream recorded_samples_;
  double stream_end_seconds_ = -1e300;
  std::unique_ptr<WavRecorder> recorder_;
  std::optional<SpeakerCone> cone_;  // the recording's, when it sounds through one
  std::string failure_;
};

}  // namespace duvo
