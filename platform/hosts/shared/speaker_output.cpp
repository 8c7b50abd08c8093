#include "platform/hosts/shared/speaker_output.h"

#include <exception>

#include "platform/hosts/shared/sound_card.h"
#include "platform/hosts/shared/square_wave.h"
#include "platform/hosts/shared/wav_writer.h"

namespace duvo {
namespace {

// Played tones kept for the sound card's look back when not recording.
constexpr double kToneMemorySeconds = 2;

}  // namespace

void SpeakerOutput::play(const std::vector<Tone>& timeline, double now_seconds, SoundCard* card) {
  record_.replace(timeline, now_seconds);
  if (record_path_.empty()) record_.forgetBefore(now_seconds - kToneMemorySeconds);
  if (card) card->play(record_.tones());
}

void SpeakerOutput::sound(double start_seconds, std::span<const float> samples, SoundCard* card) {
  if (!record_path_.empty()) recorded_samples_.add(start_seconds, samples);
  if (card) card->stream(start_seconds, samples);
}

void SpeakerOutput::resend(SoundCard& card) const {
  card.play(record_.tones());
}

std::string SpeakerOutput::writeRecording(double end_seconds) {
  if (record_path_.empty()) return {};
  try {
    WriteWav(record_path_, record_.playedUntil(end_seconds), end_seconds, kSampleRate,
             &recorded_samples_, recorded_);
  } catch (const std::exception& failure) {
    failed_ = true;
    return std::string("duvo: ") + failure.what() + "\n";
  }
  return {};
}

}  // namespace duvo
