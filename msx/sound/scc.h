// Konami's sound custom chip (the plain SCC, as on its mapper cartridges):
// five channels playing 32-byte signed waveforms, each with a 12-bit period
// (frequency = clock / (32 * (period + 1))) and a 4-bit volume, and one
// register enabling each channel. Channel 5 plays channel 4's waveform.
// Its registers appear at 9800h-98FFh of the cartridge when enabled; offsets
// here are from 9800h.
#pragma once

#include <array>
#include <cstdint>

namespace duvo::msx {

class BandLimitedBuffer;

class Scc {
 public:
  Scc() = default;

  std::uint8_t read(std::uint8_t offset) const;
  void write(std::uint64_t cycle, std::uint8_t offset, std::uint8_t value);

  // The mixer connects the chip to its output (nullptr disconnects): from
  // then on it renders there, scaled by gain at full volume of one channel.
  void connect(BandLimitedBuffer* output, float gain);

  // Brings the output up to cycle.
  void renderUntil(std::uint64_t cycle);

 private:
  float outputLevel() const;

  BandLimitedBuffer* output_ = nullptr;
  float gain_ = 0;
  std::uint64_t cycle_ = 0;
  std::array<std::array<std::int8_t, 32>, 5> waves_{};
  std::array<std::uint16_t, 5> periods_{};
  std::array<std::uint8_t, 5> volumes_{};
  std::uint8_t enabled_ = 0;
  std::uint8_t deformation_ = 0;
  std::array<std::uint32_t, 5> counts_{};
  std::array<std::uint8_t, 5> positions_{};
  float lastLevel_ = 0;
};

}  // namespace duvo::msx
