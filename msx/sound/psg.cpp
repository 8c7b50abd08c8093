#include "msx/sound/psg.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "msx/sound/sound_sink.h"

namespace duvo::msx {

namespace {

constexpr std::uint32_t kCyclesPerTick = 16;

// Registers by number.
constexpr int kMixer = 7;
constexpr int kFirstVolume = 8;
constexpr int kEnvelopeFine = 11;
constexpr int kEnvelopeCoarse = 12;
constexpr int kEnvelopeShape = 13;
constexpr int kPortA = 14;
constexpr int kPortB = 15;

// Envelope shape bits.
constexpr std::uint8_t kHold = 0x01;
constexpr std::uint8_t kAlternate = 0x02;
constexpr std::uint8_t kAttack = 0x04;
constexpr std::uint8_t kContinue = 0x08;

const std::array<float, 32> kVolumeLevels = [] {
  std::array<float, 32> levels{};
  for (int step = 1; step < 32; ++step) {
    levels[step] = static_cast<float>(std::exp2((step - 31) / 4.0));
  }
  return levels;
}();

}  // namespace

float Psg::volumeLevel(int step) {
  return kVolumeLevels[static_cast<std::size_t>(step & 31)];
}

Psg::Psg(SoundSink& output, float gain) : output_(output), gain_(gain) {
  // The mixer's port bits are fixed on the MSX: A in, B out.
  registers_[kMixer] = 0x80;
  restartEnvelope();
}

void Psg::writeAddress(std::uint64_t, std::uint8_t value) {
  address_ = value & 0x0F;
}

void Psg::writeData(std::uint64_t cycle, std::uint8_t value) {
  renderUntil(cycle);
  if (address_ == kMixer) {
    value = (value & 0x3F) | 0x80;
  }
  registers_[address_] = value;
  if (address_ == kEnvelopeShape) {
    restartEnvelope();
  }
  emit(cycle);
}

std::uint8_t Psg::readData(std::uint64_t) {
  if (address_ != kPortA) {
    return registers_[address_];
  }
  // Pins 6 and 7 of the selected port are open-collector: port B's bits 0-1
  // (port 1) or 2-3 (port 2) can pull them low. Bit 7 is the cassette input,
  // high with no tape playing.
  const int port = (registers_[kPortB] >> 6) & 1;
  const std::uint8_t pins =
      static_cast<std::uint8_t>(((registers_[kPortB] >> (2 * port)) & 3) << 4);
  return static_cast<std::uint8_t>(0x80 | (joysticks_[port] & (0x0F | pins)));
}

void Psg::setJoystick(int port, std::uint8_t lines) {
  joysticks_[static_cast<std::size_t>(port == 2 ? 1 : 0)] = lines & 0x3F;
}

void Psg::restartEnvelope() {
  envelopeElapsed_ = 0;
  envelopeStep_ = 0;
  envelopeAttack_ = (registers_[kEnvelopeShape] & kAttack) != 0;
  envelopeHolding_ = false;
}

void Psg::envelopeCycleEnd() {
  const std::uint8_t shape = registers_[kEnvelopeShape];
  if ((shape & kContinue) == 0) {
    envelopeHolding_ = true;
    envelopeAttack_ = false;
    envelopeStep_ = 31;
  } else if ((shape & kHold) != 0) {
    envelopeHolding_ = true;
    if ((shape & kAlternate) != 0) {
      envelopeAttack_ = !envelopeAttack_;
    }
    envelopeStep_ = 31;
  } else {
    if ((shape & kAlternate) != 0) {
      envelopeAttack_ = !envelopeAttack_;
    }
    envelopeStep_ = 0;
  }
}

float Psg::outputLevel() const {
  const std::uint8_t mixer = registers_[kMixer];
  const bool noise = (noiseShift_ & 1) != 0;
  const int envelope = envelopeAttack_ ? envelopeStep_ : 31 - envelopeStep_;
  float sum = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const bool toneOn = toneHigh_[channel] || (mixer & (1 << channel)) != 0;
    const bool noiseOn = noise || (mixer & (8 << channel)) != 0;
    if (toneOn && noiseOn) {
      const std::uint8_t volume = registers_[kFirstVolume + channel];
      sum += (volume & 0x10) != 0 ? kVolumeLevels[envelope]
                                  : kVolumeLevels[(volume & 0x0F) * 2 + ((volume & 0x0F) != 0)];
    }
  }
  return sum * gain_;
}

void Psg::emit(std::uint64_t cycle) {
  const float level = outputLevel();
  if (level != level_) {
    output_.addStep(cycle, level - level_);
    level_ = level;
  }
}

void Psg::renderUntil(std::uint64_t cycle) {
  const std::uint64_t target = cycle / kCyclesPerTick;
  while (tick_ < target) {
    // The ticks to each counter's next event; a period of 0 counts as 1, and
    // a counter already past a period just lowered fires on the next tick.
    std::array<std::uint32_t, 3> tonePeriod{};
    std::uint32_t next = std::numeric_limits<std::uint32_t>::max();
    for (int channel = 0; channel < 3; ++channel) {
      tonePeriod[channel] = std::max<std::uint32_t>(
          1, registers_[2 * channel] | (registers_[2 * channel + 1] & 0x0F) << 8);
      next = std::min(next, tonePeriod[channel] > toneElapsed_[channel]
                                ? tonePeriod[channel] - toneElapsed_[channel]
                                : 1);
    }
    const std::uint32_t noisePeriod = 2 * std::max<std::uint32_t>(1, registers_[6] & 0x1F);
    next = std::min(next, noisePeriod > noiseElapsed_ ? noisePeriod - noiseElapsed_ : 1);
    const std::uint32_t envelopePeriod =
        std::max<std::uint32_t>(1, registers_[kEnvelopeFine] | registers_[kEnvelopeCoarse] << 8);
    if (!envelopeHolding_) {
      next =
          std::min(next, envelopePeriod > envelopeElapsed_ ? envelopePeriod - envelopeElapsed_ : 1);
    }
    if (tick_ + next > target) {
      const auto ticks = static_cast<std::uint32_t>(target - tick_);
      for (auto& elapsed : toneElapsed_) {
        elapsed += ticks;
      }
      noiseElapsed_ += ticks;
      envelopeElapsed_ += ticks;
      tick_ = target;
      break;
    }
    tick_ += next;
    for (int channel = 0; channel < 3; ++channel) {
      toneElapsed_[channel] += next;
      if (toneElapsed_[channel] >= tonePeriod[channel]) {
        toneElapsed_[channel] = 0;
        toneHigh_[channel] = !toneHigh_[channel];
      }
    }
    noiseElapsed_ += next;
    if (noiseElapsed_ >= noisePeriod) {
      noiseElapsed_ = 0;
      // 17 bits, taps at bits 0 and 3: the bit leaving is the output.
      const std::uint32_t feedback = (noiseShift_ ^ (noiseShift_ >> 3)) & 1;
      noiseShift_ = (noiseShift_ >> 1) | (feedback << 16);
    }
    envelopeElapsed_ += next;
    if (!envelopeHolding_ && envelopeElapsed_ >= envelopePeriod) {
      envelopeElapsed_ = 0;
      if (++envelopeStep_ == 32) {
        envelopeCycleEnd();
      }
    }
    emit(tick_ * kCyclesPerTick);
  }
}

}  // namespace duvo::msx
