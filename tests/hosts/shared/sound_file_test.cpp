#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/sample_stream.h"
#include "platform/hosts/shared/speaker_output.h"
#include "platform/hosts/shared/speaker_record.h"
#include "platform/hosts/shared/wav_writer.h"
#include "tests/support/headless_run.h"
#include "tests/support/wav_file.h"

namespace duvo {
namespace {

using testing::ReadWav;
using testing::Wav;
using testing::ZeroCrossings;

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
  // The bare square wave, whose half waves count each tone's time.
  options.record_square = true;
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
  SpeakerOutput recorded((folder / "out.wav").string(), SpeakerSound::Square);
  recorded.play({{0.0, 1.0, 500, false}}, 0, nullptr);
  recorded.play({}, 0.5, nullptr);  // silenced halfway
  EXPECT_EQ(recorded.writeRecording(1), "");
  const Wav wav = ReadWav(folder / "out.wav");
  EXPECT_EQ(wav.samples.size(), 44100u);
  EXPECT_NEAR(ZeroCrossings(wav, 0.0, 0.5), 500, 1);
  EXPECT_EQ(ZeroCrossings(wav, 0.51, 1.0), 0);

  SpeakerOutput unrecorded("", SpeakerSound::Model);
  unrecorded.play({{0.0, 1.0, 500, false}}, 0, nullptr);
  EXPECT_EQ(unrecorded.writeRecording(1), "");

  const std::string missing = (folder / "no such folder" / "out.wav").string();
  SpeakerOutput failing(missing, SpeakerSound::Model);
  EXPECT_EQ(failing.writeRecording(1),
            "duvo: cannot write " + missing + ": No such file or directory\n");
  EXPECT_TRUE(failing.failed());
}

// The machine's samples on the host clock: a stretch that starts where the
// last ended (give or take the clock's rounding) goes on from it; one after
// a gap starts a run of its own there; they add to what is already there
// (the tones), clipped to 16 bits.
TEST(SampleStreamTest, PlacesEachStretchAtItsTimeAndAddsItToTheTones) {
  SampleStream stream;
  const std::vector<float> ones(100, 1.0f);
  stream.add(1.0, ones);                           // samples 44100..44199
  stream.add(1.0 + 101.0 / 44100, ones);           // one sample late: joined at 44200
  stream.add(2.0, std::vector<float>(10, -0.5f));  // a run of its own at 88200
  EXPECT_EQ(stream.end(), 88210);

  std::vector<std::int16_t> out(300, 100);
  stream.mixInto(44000, out);
  const auto amplitude = static_cast<std::int16_t>(kStreamAmplitude);
  EXPECT_EQ(out[99], 100) << "before the stream";
  EXPECT_EQ(out[100], 100 + amplitude);
  EXPECT_EQ(out[299], 100 + amplitude) << "the joined stretch";

  std::vector<std::int16_t> loud(12, 30000);
  stream.mixInto(88199, loud);
  EXPECT_EQ(loud[0], 30000) << "the gap between runs";
  EXPECT_EQ(loud[1], 30000 - amplitude / 2);
  EXPECT_EQ(loud[11], 30000) << "after the last";

  std::vector<std::int16_t> clipped(1, 30000);
  stream.mixInto(44150, clipped);
  EXPECT_EQ(clipped[0], 32767);

  stream.forgetBefore(88200);
  std::vector<std::int16_t> forgotten(10, 0);
  stream.mixInto(44100, forgotten);
  EXPECT_EQ(forgotten, std::vector<std::int16_t>(10, 0));
}

// A recording holds the stream beside the tones, at the stream's times.
TEST(WavWriterTest, MixesTheStreamIntoTheTones) {
  const auto path = testing::MakeTemporaryFolder() / "both.wav";
  SampleStream stream;
  std::vector<float> wave(44100 / 2);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = (i / 50) % 2 ? 0.25f : -0.25f;
  stream.add(1.0, wave);  // 441 Hz from 1 s to 1.5 s
  WriteWav(path, {{0.0, 0.5, 1000, false}}, 2.0, 44100, &stream);
  const Wav wav = ReadWav(path);
  EXPECT_EQ(wav.samples.size(), 2u * 44100);
  EXPECT_NEAR(ZeroCrossings(wav, 0.0, 0.5), 1000, 1);
  EXPECT_EQ(ZeroCrossings(wav, 0.51, 0.99), 0);
  EXPECT_NEAR(ZeroCrossings(wav, 1.0, 1.5), 441, 1);
  EXPECT_EQ(ZeroCrossings(wav, 1.51, 2.0), 0);
}

}  // namespace
}  // namespace duvo
