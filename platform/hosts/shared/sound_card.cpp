#include "platform/hosts/shared/sound_card.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/hosts/shared/square_wave.h"

static_assert(duvo::kSampleRate == duvo::kSoundSampleRate,
              "the card plays the machine's samples at their own rate");

namespace duvo {
namespace {

constexpr int kBufferSamples = 1024;
// How long the card plays on after the last tone before its thread sleeps.
constexpr double kIdleGraceSeconds = 0.25;

// Standard error sent nowhere for as long as it lives.
class SilencedErrors {
 public:
  SilencedErrors()
      : saved_(dup(STDERR_FILENO)), nowhere_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {
    if (saved_ >= 0 && nowhere_ >= 0) dup2(nowhere_, STDERR_FILENO);
  }
  ~SilencedErrors() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
    if (nowhere_ >= 0) ::close(nowhere_);
  }
  SilencedErrors(const SilencedErrors&) = delete;
  SilencedErrors& operator=(const SilencedErrors&) = delete;

 private:
  const int saved_;
  const int nowhere_;
};

}  // namespace

SoundCard::SoundCard(std::function<double()> clock)
    : clock_(std::move(clock)), cone_(kSampleRate) {}

SoundCard::~SoundCard() {
  close();
}

bool SoundCard::open(const Setup& setup) {
  if (setup.leave_signals_alone) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  through_cone_ = setup.sound == SpeakerSound::Model;
  std::optional<SilencedErrors> silenced;
  if (setup.hide_library_errors) silenced.emplace();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  initialised_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = [](void* card, Uint8* stream, int bytes) {
    static_cast<SoundCard*>(card)->fill(
        std::span(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2));
  };
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) return false;
  // Each tone sounds this much after its time on the host clock, so that
  // the card is never asked for what has already gone by.
  latency_seconds_ = 2.0 * obtained.samples / kSampleRate;
  return true;
}

void SoundCard::close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  playing_ = false;
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  initialised_ = false;
}

void SoundCard::play(const std::vector<Tone>& tones) {
  if (device_ == 0) return;
  for (const Tone& tone : tones) last_end_seconds_ = std::max(last_end_seconds_, tone.end_seconds);
  {
    std::lock_guard lock(mutex_);
    tones_ = tones;
  }
  const double now_seconds = clock_();
  const bool to_sound = std::any_of(
      tones.begin(), tones.end(), [&](const Tone& tone) { return tone.end_seconds > now_seconds; });
  if (!playing_ && to_sound) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  }
}

void SoundCard::stream(double start_seconds, std::span<const float> samples) {
  if (device_ == 0 || samples.empty()) return;
  const double end_seconds = start_seconds + static_cast<double>(samples.size()) / kSoundSampleRate;
  last_end_seconds_ = std::max(last_end_seconds_, end_seconds + kStreamDelaySeconds);
  {
    std::lock_guard lock(mutex_);
    samples_.add(start_seconds, samples);
    // What played a while ago is kept only while the card may still look
    // back at it.
    samples_.forgetBefore(SampleStream::IndexAt(start_seconds - 1));
  }
  if (!playing_) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  }
}

double SoundCard::idleSeconds() const {
  return playing_ ? last_end_seconds_ + latency_seconds_ + kIdleGraceSeconds : kForever;
}

void SoundCard::pauseWhenIdle(double now_seconds) {
  if (now_seconds < idleSeconds()) return;
  SDL_PauseAudioDevice(device_, 1);
  playing_ = false;
  std::lock_guard lock(mutex_);
  synced_ = false;
}

void SoundCard::silence(bool silent) {
  std::lock_guard lock(mutex_);
  silent_ = silent;
}

void SoundCard::fill(std::span<std::int16_t> samples) {
  const double buffer_seconds = static_cast<double>(samples.size()) / kSampleRate;
  const double sounding_at = clock_() + buffer_seconds - latency_seconds_;
  std::lock_guard lock(mutex_);
  // The stream stands where it was: after a pause, whose clock stood
  // still too, the wave goes on from the very sample it stopped at.
  if (silent_) {
    std::fill(samples.begin(), samples.end(), std::int16_t{0});
    return;
  }
  // The stream keeps its own count of time, so that the wave runs on
  // unbroken; only when it has drifted far from the clock is it put back.
  if (!synced_ || std::abs(stream_seconds_ - sounding_at) > 4 * buffer_seconds) {
    stream_seconds_ = sounding_at;
    synced_ = true;
    cone_.reset();
  }
  RenderTones(tones_, stream_seconds_, kSampleRate, samples);
  // The cone sounds the speaker alone; the machine has its own output.
  if (through_cone_) cone_.filter(samples);
  samples_.mixInto(SampleStream::IndexAt(stream_seconds_ - kStreamDelaySeconds), samples);
  stream_seconds_ += buffer_seconds;
}

}  // namespace duvo
