#include "platform/hosts/shared/speaker_output.h"

#include <cmath>
#include <exception>

#include "platform/hosts/shared/sound_card.h"
#include "platform/hosts/shared/square_wave.h"
#include "platform/hosts/shared/wav_writer.h"

namespace duvo {
namespace {

// Played tones kept for the sound card's look back.
constexpr double kToneMemorySeconds = 2;

}  // namespace

SpeakerOutput::SpeakerOutput(std::string record_path) : record_path_(std::move(record_path)) {}

SpeakerOutput::~SpeakerOutput() = default;

void SpeakerOutput::play(const std::vector<Tone>& timeline, double now_seconds, SoundCard* card) {
  record_.replace(timeline, now_seconds);
  recordUntil(now_seconds);
  record_.forgetBefore(now_seconds - kToneMemorySeconds);
  if (card) card->play(record_.tones());
}

void SpeakerOutput::resend(SoundCard& card) const {
  card.play(record_.tones());
}

void SpeakerOutput::recordUntil(double seconds) {
  if (record_path_.empty() || failed()) return;
  try {
    // Opened with the first tone, or at the end: a FIFO's reader sees the
    // recording start with the sound.
    if (!recorder_) recorder_ = std::make_unique<WavRecorder>(record_path_, kSampleRate);
    const auto end_sample =
        static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
    AppendTones(*recorder_, record_.playedUntil(seconds), end_sample);
  } catch (const std::exception& failure) {
    recorder_.reset();
    failure_ = std::string("duvo: ") + failure.what() + "\n";
  }
}

std::string SpeakerOutput::writeRecording(double end_seconds) {
  if (record_path_.empty()) return {};
  recordUntil(end_seconds);
  if (recorder_) {
    try {
      recorder_->finish();
    } catch (const std::exception& failure) {
      failure_ = std::string("duvo: ") + failure.what() + "\n";
    }
    recorder_.reset();
  }
  return failure_;
}

}  // namespace duvo
