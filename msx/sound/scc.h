// Konami's sound custom chip (the plain SCC of its mapper cartridges): five
// channels playing 32-byte signed waveforms, each with a 12-bit period (the
// frequency is clock / (32 * (period + 1))) and a 4-bit volume, and one
// register enabling each channel. Channel 5 plays channel 4's waveform.
// Its registers appear at 9800h-98FFh of the cartridge (repeated up to
// 9FFFh) while enabled; offsets here are from 9800h.
#pragma once

#include <array>
#include <cstdint>

namespace duvo::msx {

class SoundSink;

class Scc {
 public:
  // Wave memory reads back; the other registers read FFh.
  std::uint8_t read(std::uint8_t offset) const;
  void write(std::uint64_t cycle, std::uint8_t offset, std::uint8_t value);

  // The mixer connects the chip to its output (nullptr disconnects); gain is
  // one channel's swing at full volume with a waveform from -128 to 127.
  void connect(SoundSink* output, float gain);

  // Brings the output up to cycle.
  void renderUntil(std::uint64_t cycle);

 private:
  int outputSum() const;
  void emit(std::uint64_t cycle);

  SoundSink* output_ = nullptr;
  float gain_ = 0;
  // Positions advance on ticks of kCyclesPerTick; see scc.cpp.
  std::uint64_t cycle_ = 0;
  std::array<std::array<std::int8_t, 32>, 4> waves_{};
  std::array<std::uint16_t, 5> periods_{};
  std::array<std::uint8_t, 5> volumes_{};
  std::uint8_t enabled_ = 0;
  std::array<std::uint32_t, 5> elapsed_{};
  std::array<std::uint8_t, 5> positions_{};
  int sum_ = 0;  // the output as last emitted, in wave units times volume
};

}  // namespace duvo::msx
