#include "platform/hosts/shared/wav_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/hosts/shared/square_wave.h"

namespace duvo {
namespace {

constexpr int kBytesPerSample = 2;
// The bytes after RIFF's own size field: WAVE, the JUNK or ds64 chunk, the
// format chunk and the data chunk's head.
constexpr std::uint64_t kHeaderAfterSize = kWavHeaderBytes - 8;
constexpr std::uint64_t kMost32 = std::numeric_limits<std::uint32_t>::max();
// Samples rendered and written at a time: the memory a recording takes.
constexpr std::size_t kBlockSamples = 1 << 15;

void Put(std::string& bytes, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WavHeader(std::optional<std::uint64_t> data_bytes, int sample_rate) {
  const std::uint64_t riff_bytes = data_bytes ? kHeaderAfterSize + *data_bytes : kMost32;
  const bool wide = riff_bytes > kMost32;
  std::string bytes = wide ? "RF64" : "RIFF";
  Put(bytes, std::min(riff_bytes, kMost32), 4);
  bytes += "WAVE";
  // ds64: the RIFF size, the data size, the sample count and an empty table.
  bytes += wide ? "ds64" : "JUNK";
  Put(bytes, 28, 4);
  Put(bytes, wide ? riff_bytes : 0, 8);
  Put(bytes, wide ? *data_bytes : 0, 8);
  Put(bytes, wide ? *data_bytes / kBytesPerSample : 0, 8);
  Put(bytes, 0, 4);
  bytes += "fmt ";
  Put(bytes, 16, 4);  // size of the format chunk
  Put(bytes, 1, 2);   // PCM
  Put(bytes, 1, 2);   // mono
  Put(bytes, static_cast<std::uint32_t>(sample_rate), 4);
  Put(bytes, static_cast<std::uint32_t>(sample_rate * kBytesPerSample), 4);  // bytes a second
  Put(bytes, kBytesPerSample, 2);                                            // bytes a sample
  Put(bytes, 8 * kBytesPerSample, 2);                                        // bits a sample
  bytes += "data";
  Put(bytes, data_bytes && !wide ? *data_bytes : kMost32, 4);
  return bytes;
}

WavRecorder::WavRecorder(const std::filesystem::path& path, int sample_rate)
    : file_(path), sample_rate_(sample_rate) {
  // A file gets its sizes at the end; a stream has only this header.
  file_.write(
      WavHeader(file_.rewritable() ? std::optional<std::uint64_t>(0) : std::nullopt, sample_rate_));
}

void WavRecorder::append(std::span<const std::int16_t> samples) {
  for (const std::int16_t sample : samples) {
    Put(pending_, static_cast<std::uint16_t>(sample), kBytesPerSample);
    if (pending_.size() >= kBlockSamples * kBytesPerSample) flush();
  }
}

void WavRecorder::appendSilence(std::uint64_t count) {
  flush();
  file_.writeZeros(count * kBytesPerSample);
  data_bytes_ += count * kBytesPerSample;
}

void WavRecorder::flush() {
  file_.write(pending_);
  data_bytes_ += pending_.size();
  pending_.clear();
}

void WavRecorder::finish() {
  flush();
  if (file_.rewritable()) file_.writeAt(0, WavHeader(data_bytes_, sample_rate_));
  file_.commit();
}

void AppendSound(WavRecorder& recorder, const std::vector<Tone>& tones, std::uint64_t end_sample,
                 const SampleStream* stream, SpeakerCone* cone) {
  std::array<std::int16_t, kBlockSamples> block{};
  const double rate = recorder.sampleRate();
  std::size_t next = 0;  // the first tone not over by the next sample
  for (std::uint64_t first = recorder.sampleCount(); first < end_sample;) {
    while (next < tones.size() && tones[next].end_seconds * rate <= static_cast<double>(first)) {
      ++next;
    }
    // Until the next tone starts or the stream's next sample, nothing
    // sounds: no wave to render.
    std::uint64_t sounding = next < tones.size()
                                 ? static_cast<std::uint64_t>(
                                       std::max(0.0, std::floor(tones[next].start_seconds * rate)))
                                 : end_sample;
    if (stream != nullptr) {
      const std::int64_t streamed = stream->nextSampleFrom(static_cast<std::int64_t>(first));
      if (streamed < stream->end()) {
        sounding =
            std::min(sounding, static_cast<std::uint64_t>(std::max<std::int64_t>(0, streamed)));
      }
    }
    // The cone rings on a moment after the wave stops: that is sound too.
    if (sounding > first && (cone == nullptr || cone->atRest())) {
      if (cone != nullptr) cone->reset();
      const std::uint64_t silent = std::min(sounding, end_sample) - first;
      recorder.appendSilence(silent);
      first += silent;
      continue;
    }
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(end_sample - first, kBlockSamples));
    const std::span<std::int16_t> samples(block.data(), count);
    RenderTones(tones, static_cast<double>(first) / rate, recorder.sampleRate(), samples);
    // The cone sounds the speaker alone; the machine has its own output.
    if (cone != nullptr) cone->filter(samples);
    if (stream != nullptr) stream->mixInto(static_cast<std::int64_t>(first), samples);
    recorder.append(samples);
    first += count;
  }
}

}  // namespace duvo
