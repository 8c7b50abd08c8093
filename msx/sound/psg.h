// The programmable sound generator (AY-3-8910 / YM2149) as the MSX wires it:
// clocked at half the processor's clock, addressed on A0h, written on A1h,
// read on A2h. Port A reads the joysticks and the cassette input; port B's
// bit 6 selects which joystick port A reads.
#pragma once

#include <array>
#include <cstdint>

namespace duvo::msx {

class BandLimitedBuffer;

class Psg {
 public:
  // Renders into output, scaled by gain at full volume of one channel.
  Psg(BandLimitedBuffer& output, float gain);

  void writeAddress(std::uint64_t cycle, std::uint8_t value);
  void writeData(std::uint64_t cycle, std::uint8_t value);
  std::uint8_t readData(std::uint64_t cycle);

  // The six joystick lines of port 1 or 2 (bits 0-5: up, down, left, right,
  // trigger A, trigger B; 0 is pressed). Nothing plugged in reads 3Fh.
  void setJoystick(int port, std::uint8_t lines);

  // Brings the output up to cycle.
  void renderUntil(std::uint64_t cycle);

 private:
  void advance(std::uint64_t cycle);
  void step(std::uint32_t ticks);
  void apply(int reg, std::uint8_t value);
  float outputLevel() const;

  BandLimitedBuffer& output_;
  std::array<float, 32> levels_{};
  std::array<std::uint8_t, 16> registers_{};
  std::uint8_t address_ = 0;
  std::array<std::uint8_t, 2> joysticks_{0x3F, 0x3F};

  // The chip's counters run on ticks of 16 processor cycles (its clock / 8).
  std::uint64_t tick_ = 0;
  std::array<std::uint32_t, 3> toneCount_{};
  std::array<std::uint32_t, 3> tonePeriod_{1, 1, 1};
  std::array<bool, 3> toneHigh_{};
  std::uint32_t noiseCount_ = 0;
  std::uint32_t noisePeriod_ = 1;
  bool noisePrescale_ = false;
  std::uint32_t noiseShift_ = 1;
  std::uint32_t envelopeCount_ = 0;
  std::uint32_t envelopePeriod_ = 1;
  int envelopeStep_ = 0;
  bool envelopeHolding_ = false;
  bool envelopeAttack_ = false;
  float lastLevel_ = 0;
};

}  // namespace duvo::msx
