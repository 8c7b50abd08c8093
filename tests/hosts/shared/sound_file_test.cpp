#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/speaker_output.h"
#include "platform/hosts/shared/speaker_record.h"
#include "platform/hosts/shared/wav_writer.h"
#include "tests/support/headless_run.h"

namespace duvo {
namespace {

struct Wav {
  int channels = 0, sample_rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

Wav ReadWav(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  const std::string bytes = contents.str();
  Wav wav;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 ||
      bytes.compare(8, 8, "WAVEfmt ") != 0 || bytes.compare(36, 4, "data") != 0 ||
      LittleEndian(bytes, 4, 4) + 8 != bytes.size()) {
    ADD_FAILURE() << "not a plain WAV file: " << path;
    return wav;
  }
  wav.channels = static_cast<int>(LittleEndian(bytes, 22, 2));
  wav.sample_rate = static_cast<int>(LittleEndian(bytes, 24, 4));
  wav.bits = static_cast<int>(LittleEndian(bytes, 34, 2));
  const std::uint32_t data_bytes = LittleEndian(bytes, 40, 4);
  EXPECT_EQ(data_bytes + 44, bytes.size());
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(LittleEndian(bytes, at, 2)));
  }
  return wav;
}

// Sign changes of the wave between from and to seconds; silence counts none.
int ZeroCrossings(const Wav& wav, double from_seconds, double to_seconds) {
  int crossings = 0;
  int last_sign = 0;
  const auto first = static_cast<std::size_t>(from_seconds * wav.sample_rate);
  const auto last =
      std::min(wav.samples.size(), static_cast<std::size_t>(to_seconds * wav.sample_rate));
  for (std::size_t i = first; i < last; ++i) {
    const int sign = (wav.samples[i] > 0) - (wav.samples[i] < 0);
    if (sign != 0 && last_sign != 0 && sign != last_sign) ++crossings;
    if (sign != 0) last_sign = sign;
  }
  return crossings;
}

TEST(WavWriterTest, WritesEachToneAsASquareWaveAtItsFrequency) {
  const auto path = testing::MakeTemporaryFolder() / "tones.wav";
  // Two tones with silence between them, and a tone too high to hear.
  WriteWav(path, {{0.0, 1.0, 440, false}, {1.5, 2.0, 1000, false}, {2.0, 2.5, 30000, false}}, 3.0,
           44100);
  const Wav wav = ReadWav(path);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.sample_rate, 44100);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.samples.size(), 3u * 44100);
  EXPECT_NEAR(ZeroCrossings(wav, 0.0, 1.0), 880, 1);
  EXPECT_EQ(ZeroCrossings(wav, 1.0, 1.5), 0);
  EXPECT_NEAR(ZeroCrossings(wav, 1.5, 2.0), 1000, 1);
  EXPECT_EQ(ZeroCrossings(wav, 2.0, 3.0), 0);
  const auto silent = [&](double from, double to) {
    for (auto i = static_cast<std::size_t>(from * 44100); i < static_cast<std::size_t>(to * 44100);
         ++i) {
      if (wav.samples[i] != 0) return false;
    }
    return true;
  };
  EXPECT_TRUE(silent(1.01, 1.49));
  EXPECT_TRUE(silent(2.01, 3.0));
  EXPECT_FALSE(silent(0.0, 0.01));
}

TEST(SpeakerRecordTest, KeepsWhatPlayedBeforeEachNewTimeline) {
  SpeakerRecord record;
  record.replace({{0.0, 1.0, 440, false}, {1.0, 2.0, 880, false}}, 0.0);
  // At 0.5 s the queue was emptied and a new tone started.
  record.replace({{0.5, 0.75, 220, false}}, 0.5);
  // A timeline that still holds the tone now playing does not play it twice.
  record.replace({{0.5, 0.75, 220, false}, {0.75, 1.0, 330, false}}, 0.6);
  const std::vector<Tone> played = record.playedUntil(0.9);
  ASSERT_EQ(played.size(), 4u);
  const std::vector<std::array<double, 3>> expected = {
      {0.0, 0.5, 440}, {0.5, 0.6, 220}, {0.6, 0.75, 220}, {0.75, 0.9, 330}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(played[i].start_seconds, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(played[i].end_seconds, expected[i][1]) << i;
    EXPECT_EQ(played[i].frequency_hz, expected[i][2]) << i;
  }
}

TEST(HeadlessRecordingTest, RecordsWhatTheSpeakerPlayedOverTheRun) {
  const auto folder = testing::MakeTemporaryFolder();
  HeadlessOptions options;
  options.record_audio_path = (folder / "run.wav").string();
  options.start_time = LocalTime{};
  auto host = MakeHeadlessHost("wait 2\nkey a\n", options);
  host->speaker({{0.0, 1.0, 500, false}, {1.0, 1.5, 250, false}});
  EXPECT_FALSE(host->waitForInput(1.25).has_value());
  host->speaker({});  // silenced before the second tone ended
  ASSERT_TRUE(host->waitForInput(kForever).has_value());
  EXPECT_EQ(host->finish(0, ""), 0);
  const Wav wav = ReadWav(folder / "run.wav");
  EXPECT_EQ(wav.samples.size(), 2u * 44100);
  EXPECT_NEAR(ZeroCrossings(wav, 0.0, 1.0), 1000, 1);
  EXPECT_NEAR(ZeroCrossings(wav, 1.0, 1.25), 125, 1);
  EXPECT_EQ(ZeroCrossings(wav, 1.26, 2.0), 0);
}

TEST(SpeakerOutputTest, WritesTheRecordingOnlyWhenAskedAndReportsAFailureAsALine) {
  const auto folder = testing::MakeTemporaryFolder();
  SpeakerOutput recorded((folder / "out.wav").string());
  recorded.play({{0.0, 1.0, 500, false}}, 0, nullptr);
  recorded.play({}, 0.5, nullptr);  // silenced halfway
  EXPECT_EQ(recorded.writeRecording(1), "");
  const Wav wav = ReadWav(folder / "out.wav");
  EXPECT_EQ(wav.samples.size(), 44100u);
  EXPECT_NEAR(ZeroCrossings(wav, 0.0, 0.5), 500, 1);
  EXPECT_EQ(ZeroCrossings(wav, 0.51, 1.0), 0);

  SpeakerOutput unrecorded("");
  unrecorded.play({{0.0, 1.0, 500, false}}, 0, nullptr);
  EXPECT_EQ(unrecorded.writeRecording(1), "");

  const std::string missing = (folder / "no such folder" / "out.wav").string();
  SpeakerOutput failing(missing);
  EXPECT_EQ(failing.writeRecording(1),
            "duvo: cannot write " + missing + ": No such file or directory\n");
  EXPECT_TRUE(failing.failed());
}

}  // namespace
}  // namespace duvo
