// The programmable sound generator (a YM2149, the AY-3-8910's twin, with its
// 32-step envelope) as the MSX wires it: clocked at half the processor's
// clock, addressed on A0h, written on A1h, read on A2h. Port A reads the
// joysticks and the cassette input; port B's bit 6 selects which joystick
// port A reads, and its bits 0-3 drive the joysticks' pins 6 and 7.
#pragma once

#include <array>
#include <cstdint>

namespace duvo::msx {

class SoundSink;

class Psg {
 public:
  // Renders into output; gain is one channel's swing at full volume.
  Psg(SoundSink& output, float gain);

  void writeAddress(std::uint64_t cycle, std::uint8_t value);
  void writeData(std::uint64_t cycle, std::uint8_t value);
  std::uint8_t readData(std::uint64_t cycle);

  // The six joystick lines of port 1 or 2 (bits 0-5: up, down, left, right,
  // trigger A, trigger B; 0 is pressed). Nothing plugged in reads 3Fh.
  void setJoystick(int port, std::uint8_t lines);

  // Brings the output up to cycle.
  void renderUntil(std::uint64_t cycle);

  // The output level of 5-bit volume step 0-31 (31 is 1, each step 1.5 dB
  // below the one above it, 0 is silence).
  static float volumeLevel(int step);

 private:
  void step(std::uint32_t ticks);
  void restartEnvelope();
  void envelopeCycleEnd();
  float outputLevel() const;
  void emit(std::uint64_t cycle);

  SoundSink& output_;
  float gain_;
  std::array<std::uint8_t, 16> registers_{};
  std::uint8_t address_ = 0;
  std::array<std::uint8_t, 2> joysticks_{0x3F, 0x3F};

  // The counters run on ticks of 16 processor cycles (the chip's clock / 8),
  // each counting the ticks since its last event.
  std::uint64_t tick_ = 0;
  std::array<std::uint32_t, 3> toneElapsed_{};
  std::array<bool, 3> toneHigh_{};
  std::uint32_t noiseElapsed_ = 0;
  std::uint32_t noiseShift_ = 1;
  std::uint32_t envelopeElapsed_ = 0;
  int envelopeStep_ = 0;
  bool envelopeAttack_ = false;
  bool envelopeHolding_ = false;
  float level_ = 0;  // the output as last emitted
};

}  // namespace duvo::msx
