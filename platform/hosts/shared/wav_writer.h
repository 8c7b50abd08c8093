// Recordings of the speaker: mono 16-bit WAV files.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/shared/sample_stream.h"
#include "platform/hosts/shared/speaker_model.h"

namespace duvo {

// The tones (in order of start, on the host clock) from time 0 to
// duration_seconds, sounding as sound says, with the stream's samples beside
// them when there is one (at its own rate, which sample_rate must then be).
// Throws std::runtime_error naming the file when it cannot be written.
void WriteWav(const std::filesystem::path& path, const std::vector<Tone>& tones,
              double duration_seconds, int sample_rate, const SampleStream* stream = nullptr,
              SpeakerSound sound = SpeakerSound::Square);

}  // namespace duvo
