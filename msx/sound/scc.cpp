#include "msx/sound/scc.h"

#include <algorithm>
#include <limits>

#include "msx/sound/sound_sink.h"

namespace duvo::msx {

namespace {

// The output changes at most once in this many cycles: steps closer
// together are merged, which bounds the work however short the periods.
constexpr std::uint64_t kCyclesPerTick = 8;

// A channel's output is its sample times its volume, over 16 (rounded
// down): a full-volume wave from -128 to 127 swings from -120 to 119.
constexpr float kFullSwing = 239.0f;

}  // namespace

std::uint8_t Scc::read(std::uint8_t offset) const {
  if (offset < 0x80) {
    return static_cast<std::uint8_t>(waves_[offset >> 5][offset & 31]);
  }
  return 0xFF;
}

void Scc::write(std::uint64_t cycle, std::uint8_t offset, std::uint8_t value) {
  renderUntil(cycle);
  if (offset < 0x80) {
    waves_[offset >> 5][offset & 31] = static_cast<std::int8_t>(value);
  } else if (offset < 0xA0) {
    const int reg = offset & 0x0F;
    if (reg < 10) {
      std::uint16_t& period = periods_[reg >> 1];
      period = (reg & 1) == 0 ? static_cast<std::uint16_t>((period & 0xF00) | value)
                              : static_cast<std::uint16_t>((period & 0x0FF) | (value & 0x0F) << 8);
    } else if (reg < 15) {
      volumes_[reg - 10] = value & 0x0F;
    } else {
      enabled_ = value & 0x1F;
    }
  }
  emit(cycle);
}

void Scc::connect(SoundSink* output, float gain) {
  if (output_ != nullptr && sum_ != 0) {
    output_->addStep(cycle_, -static_cast<float>(sum_) * gain_);
  }
  output_ = output;
  gain_ = gain / kFullSwing;
  if (output_ != nullptr && sum_ != 0) {
    output_->addStep(cycle_, static_cast<float>(sum_) * gain_);
  }
}

int Scc::outputSum() const {
  int sum = 0;
  for (int channel = 0; channel < 5; ++channel) {
    if ((enabled_ & (1 << channel)) != 0) {
      const auto& wave = waves_[static_cast<std::size_t>(std::min(channel, 3))];
      sum += (wave[positions_[channel]] * volumes_[channel]) >> 4;
    }
  }
  return sum;
}

void Scc::emit(std::uint64_t cycle) {
  const int sum = outputSum();
  if (sum != sum_) {
    if (output_ != nullptr) {
      output_->addStep(cycle, static_cast<float>(sum - sum_) * gain_);
    }
    sum_ = sum;
  }
}

void Scc::renderUntil(std::uint64_t cycle) {
  while (cycle_ < cycle) {
    std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
    for (int channel = 0; channel < 5; ++channel) {
      const std::uint32_t length = periods_[channel] + 1u;
      next = std::min<std::uint64_t>(next, length - elapsed_[channel]);
    }
    // Every step up to the end of the tick holding the next one is taken at
    // once; the output changes at that tick's end.
    std::uint64_t end = (cycle_ + next + kCyclesPerTick - 1) / kCyclesPerTick * kCyclesPerTick;
    end = std::min(end, cycle);
    const std::uint64_t span = end - cycle_;
    for (int channel = 0; channel < 5; ++channel) {
      const std::uint32_t length = periods_[channel] + 1u;
      const std::uint64_t total = elapsed_[channel] + span;
      positions_[channel] = static_cast<std::uint8_t>((positions_[channel] + total / length) & 31);
      elapsed_[channel] = static_cast<std::uint32_t>(total % length);
    }
    cycle_ = end;
    emit(cycle_);
  }
}

}  // namespace duvo::msx
