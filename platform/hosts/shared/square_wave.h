// The PC speaker's sound: a square wave at each tone's frequency.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/host.h"

namespace duvo {

inline constexpr int kSampleRate = 44100;
inline constexpr std::int16_t kSquareAmplitude = 6000;

// Fills samples for the stretch of the host clock from start_seconds, one
// sample each 1 / sample_rate s: the square wave of the tone sounding at
// each instant, silence where none does. tones are in order of start.
void RenderTones(const std::vector<Tone>& tones, double start_seconds, int sample_rate,
                 std::span<std::int16_t> samples);

}  // namespace duvo
