// The speaker's square wave on the computer's sound card, for the hosts
// that run on a desktop. Only sound_card.cpp speaks to the sound library.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/shared/sample_stream.h"
#include "platform/hosts/shared/speaker_model.h"

namespace duvo {

class SoundCard {
 public:
  struct Setup {
    // Standard error is the terminal's screen: the sound libraries' own
    // complaints while the card opens would land on it.
    bool hide_library_errors = false;
    // The host handles the ending signals itself.
    bool leave_signals_alone = false;
    SpeakerSound sound = SpeakerSound::Model;
  };

  // clock is the host's clock; the card's own thread reads it too.
  explicit SoundCard(std::function<double()> clock);
  ~SoundCard();
  SoundCard(const SoundCard&) = delete;
  SoundCard& operator=(const SoundCard&) = delete;

  // False when there is no sound card to open: the speaker is silent, its
  // timing the same.
  bool open(const Setup& setup);
  // Before the host ends the sound library as a whole.
  void close();

  // The speaker's tones on the host clock, in order of start, including
  // those just played (the card sounds each a little after its time). The
  // card starts when one is still to sound.
  void play(const std::vector<Tone>& tones);

  // The built-in machine's samples from start_seconds on the host clock,
  // beside the tones. They sound kStreamDelaySeconds after tones would: the
  // machine has its samples only as far as it has run, a frame or so behind
  // the clock.
  static constexpr double kStreamDelaySeconds = 0.05;
  void stream(double start_seconds, std::span<const float> samples);

  // When the speaker has fallen silent and the card's thread may sleep;
  // kForever while it sleeps already.
  double idleSeconds() const;
  void pauseWhenIdle(double now_seconds);

  // Silence in place of the tones, for mute and pause. A tone paused with
  // the host's clock goes on where it stood; after a mute the stream
  // catches up with the clock.
  void silence(bool silent);

 private:
  // On the card's thread.
  void fill(std::span<std::int16_t> samples);

  const std::function<double()> clock_;
  bool initialised_ = false;
  std::uint32_t device_ = 0;  // 0: none open
  double latency_seconds_ = 0;
  bool playing_ = false;
  double last_end_seconds_ = 0;

  std::mutex mutex_;  // guards what the card's thread reads below
  std::vector<Tone> tones_;
  SampleStream samples_;
  double stream_seconds_ = 0;  // the host time the stream has reached
  bool synced_ = false;
  bool silent_ = false;
  bool through_cone_ = true;
  SpeakerCone cone_;
};

}  // namespace duvo
