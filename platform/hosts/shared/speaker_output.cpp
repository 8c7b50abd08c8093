#include "platform/hosts/shared/speaker_output.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/hosts/shared/sound_card.h"
#include "platform/hosts/shared/square_wave.h"
#include "platform/hosts/shared/wav_writer.h"

namespace duvo {
namespace {

// Played tones kept for the sound card's look back.
constexpr double kToneMemorySeconds = 2;
// While the machine runs, its samples come as far as it has run: up to a
// catch-up (0.1 s) and a frame behind the clock. A stream that ended closer
// to now than this may still go on, so the recording waits for it.
constexpr double kStreamLateSeconds = 0.25;

static_assert(kSampleRate == kSoundSampleRate, "the tones and the stream share one recording");

}  // namespace

SpeakerOutput::SpeakerOutput(std::string record_path, SpeakerSound recorded)
    : record_path_(std::move(record_path)) {
  if (recorded == SpeakerSound::Model) cone_.emplace(kSampleRate);
}

SpeakerOutput::~SpeakerOutput() = default;

void SpeakerOutput::play(const std::vector<Tone>& timeline, double now_seconds, SoundCard* card) {
  record_.replace(timeline, now_seconds);
  recordUntil(now_seconds - stream_end_seconds_ < kStreamLateSeconds
                  ? std::min(now_seconds, stream_end_seconds_)
                  : now_seconds);
  record_.forgetBefore(now_seconds - kToneMemorySeconds);
  if (card) card->play(record_.tones());
}

void SpeakerOutput::sound(double start_seconds, std::span<const float> samples, SoundCard* card) {
  if (recording() && !samples.empty()) {
    recorded_samples_.add(start_seconds, samples);
    stream_end_seconds_ =
        std::max(stream_end_seconds_,
                 start_seconds + static_cast<double>(samples.size()) / kSoundSampleRate);
    // Stretches come in order: what sounds before this one is complete.
    recordUntil(start_seconds);
  }
  if (card) card->stream(start_seconds, samples);
}

void SpeakerOutput::resend(SoundCard& card) const {
  card.play(record_.tones());
}

void SpeakerOutput::recordUntil(double seconds) {
  if (!recording()) return;
  try {
    // Opened with the first sound, or at the end: a FIFO's reader sees the
    // recording start with the sound.
    if (!recorder_) recorder_ = std::make_unique<WavRecorder>(record_path_, kSampleRate);
    const auto end_sample =
        static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
    AppendSound(*recorder_, record_.playedUntil(seconds), end_sample, &recorded_samples_,
                cone_ ? &*cone_ : nullptr);
    recorded_samples_.forgetBefore(static_cast<std::int64_t>(recorder_->sampleCount()));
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
