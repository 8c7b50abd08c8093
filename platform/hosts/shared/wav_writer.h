// Recordings: mono 16-bit PCM WAV files, written as the samples come, so
// that a run of any length needs no more memory than a short one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/shared/capture_file.h"
#include "platform/hosts/shared/sample_stream.h"
#include "platform/hosts/shared/speaker_model.h"

namespace duvo {

inline constexpr std::size_t kWavHeaderBytes = 80;

// The header of a recording of data_bytes of samples at sample_rate. While
// the file's size fits the 32 bits of RIFF it is a RIFF WAVE header whose
// JUNK chunk keeps room for 64-bit sizes; past that it is RF64 (EBU Tech
// 3306), the JUNK chunk become its ds64 chunk. Without a length (a stream
// whose end is not known yet) the sizes say the most they can.
std::string WavHeader(std::optional<std::uint64_t> data_bytes, int sample_rate);

class WavRecorder {
 public:
  // Starts the recording at path. Throws std::runtime_error naming the file.
  WavRecorder(const std::filesystem::path& path, int sample_rate);

  // Samples after those given before, in blocks of any length. Throws
  // std::runtime_error naming the file when they cannot be written.
  void append(std::span<const std::int16_t> samples);
  // That many silent samples, which cost a file neither room nor time.
  void appendSilence(std::uint64_t count);

  // The sizes in the header; the file replaces the target. Throws
  // std::runtime_error naming the file.
  void finish();

  // The samples given so far.
  std::uint64_t sampleCount() const { return (data_bytes_ + pending_.size()) / 2; }
  int sampleRate() const { return sample_rate_; }

 private:
  void flush();

  CaptureFile file_;
  int sample_rate_;
  std::uint64_t data_bytes_ = 0;
  std::string pending_;  // little-endian samples not yet written
};

// The tones (in order of start, on the host clock from time 0) sounding
// from the recording's end so far until sample end_sample, through the
// speaker's cone when there is one (which keeps its state from one call to
// the next), with the stream's samples mixed in at their times when there
// is one (the recording then at the stream's rate), appended a block at a
// time.
void AppendSound(WavRecorder& recorder, const std::vector<Tone>& tones, std::uint64_t end_sample,
                 const SampleStream* stream = nullptr, SpeakerCone* cone = nullptr);

}  // namespace duvo
