#include "platform/hosts/shared/wav_writer.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/hosts/shared/capture_file.h"
#include "platform/hosts/shared/square_wave.h"

namespace duvo {
namespace {

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteWav(const std::filesystem::path& path, const std::vector<Tone>& tones,
              double duration_seconds, int sample_rate, const SampleStream* stream,
              SpeakerSound sound) {
  const auto sample_count =
      static_cast<std::size_t>(std::llround(std::max(0.0, duration_seconds) * sample_rate));
  std::vector<std::int16_t> samples(sample_count);
  RenderTones(tones, 0, sample_rate, samples);
  // The cone sounds the speaker alone; the machine has its own output.
  if (sound == SpeakerSound::Model) SpeakerCone(sample_rate).filter(samples);
  if (stream != nullptr) stream->mixInto(0, samples);

  const auto data_bytes = static_cast<std::uint32_t>(sample_count * 2);
  std::string bytes = "RIFF";
  PutLittleEndian(bytes, 36 + data_bytes, 4);
  bytes += "WAVEfmt ";
  PutLittleEndian(bytes, 16, 4);  // size of the format block
  PutLittleEndian(bytes, 1, 2);   // PCM
  PutLittleEndian(bytes, 1, 2);   // mono
  PutLittleEndian(bytes, static_cast<std::uint32_t>(sample_rate), 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(sample_rate * 2), 4);  // bytes a second
  PutLittleEndian(bytes, 2, 2);                                            // bytes a sample
  PutLittleEndian(bytes, 16, 2);                                           // bits a sample
  bytes += "data";
  PutLittleEndian(bytes, data_bytes, 4);
  bytes.reserve(bytes.size() + data_bytes);
  for (const std::int16_t sample : samples) {
    PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
  }

  WriteCaptureFile(path, bytes);
}

}  // namespace duvo
