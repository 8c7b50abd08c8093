// Where a host's speaker goes: the timelines the services give in, the
// sound card and a WAV recording of the whole run out.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/shared/sample_stream.h"
#include "platform/hosts/shared/speaker_model.h"
#include "platform/hosts/shared/speaker_record.h"

namespace duvo {

class SoundCard;

class SpeakerOutput {
 public:
  // record_path: the WAV file to write at the end, or empty for none;
  // recorded: how it sounds there.
  SpeakerOutput(std::string record_path, SpeakerSound recorded)
      : record_path_(std::move(record_path)), recorded_(recorded) {}

  // The timeline given at now_seconds; card, when there is one, plays it.
  void play(const std::vector<Tone>& timeline, double now_seconds, SoundCard* card);

  // The built-in machine's samples from start_seconds; card, when there is
  // one, plays them beside the tones.
  void sound(double start_seconds, std::span<const float> samples, SoundCard* card);

  // The tones given so far, to a card opened since.
  void resend(SoundCard& card) const;

  // Writes the recording of what played until end_seconds, if one was
  // asked for. The failure as a line for standard error ("duvo: ...\n"),
  // or empty.
  std::string writeRecording(double end_seconds);

  // Whether writing the recording failed.
  bool failed() const { return failed_; }

 private:
  const std::string record_path_;
  const SpeakerSound recorded_;
  SpeakerRecord record_;
  SampleStream recorded_samples_;
  bool failed_ = false;
};

}  // namespace duvo
