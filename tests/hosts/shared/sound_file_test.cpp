#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/sample_stream.h"
#include "platform/hosts/shared/speaker_output.h"
#include "platform/hosts/shared/speaker_record.h"
#include "platform/hosts/shared/wav_writer.h"
#include "tests/support/headless_run.h"
#include "tests/support/wav_file.h"

namespace duvo {
namespace {

using namespace std::string_literals;

using Wav = testing::WavSound;
using testing::ReadWavSound;
using testing::ZeroCrossings;

std::uint64_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
  return testing::LittleEndianAt(bytes, at, size);
}

std::uint64_t LittleEndian64(const std::string& bytes, std::size_t at) {
  return testing::LittleEndianAt(bytes, at, 8);
}

TEST(WavWriterTest, WritesEachToneAsASquareWaveAtItsFrequency) {
  const auto path = testing::MakeTemporaryFolder() / "tones.wav";
  // Two tones with silence between them, and a tone too high to hear,
  // given in blocks that end anywhere.
  const std::vector<Tone> tones = {
      {0.0, 1.0, 440, false}, {1.5, 2.0, 1000, false}, {2.0, 2.5, 30000, false}};
  WavRecorder recorder(path, 44100);
  for (const std::uint64_t end : {1u, 4410u, 50000u, 3u * 44100}) AppendSound(recorder, tones, end);
  recorder.finish();
  const Wav wav = ReadWavSound(path);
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

// The sizes a header gives for data of each length: RIFF's 32-bit fields
// while the file fits them, RF64's ds64 chunk beyond; none is written out.
TEST(WavHeaderTest, SaysTheSizesInRiffUpTo4GiBAndInRf64Beyond) {
  constexpr std::uint64_t kMost32 = 0xFFFFFFFF;
  struct Case {
    std::optional<std::uint64_t> data_bytes;
    std::string form;
    std::uint64_t riff_field, data_field;        // the 32-bit fields
    std::uint64_t riff_64, data_64, samples_64;  // ds64's, or 0 in the JUNK chunk
  };
  const std::vector<Case> cases = {
      {0, "RIFF", 72, 0, 0, 0, 0},
      {88200, "RIFF", 72 + 88200, 88200, 0, 0, 0},
      // The largest data that still fits: the file's size less 8 is 2^32 - 2.
      {kMost32 - 73, "RIFF", kMost32 - 1, kMost32 - 73, 0, 0, 0},
      // One sample more.
      {kMost32 - 71, "RF64", kMost32, kMost32, kMost32 + 1, kMost32 - 71, (kMost32 - 71) / 2},
      // 48 hours at 44.1 kHz.
      {15'240'960'000, "RF64", kMost32, kMost32, 15'240'960'072, 15'240'960'000, 7'620'480'000},
      // A stream whose end is not known.
      {std::nullopt, "RIFF", kMost32, kMost32, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string header = WavHeader(c.data_bytes, 44100);
    SCOPED_TRACE(c.data_bytes ? std::to_string(*c.data_bytes) : "open-ended");
    ASSERT_EQ(header.size(), kWavHeaderBytes);
    EXPECT_EQ(header.substr(0, 4), c.form);
    EXPECT_EQ(LittleEndian(header, 4, 4), c.riff_field);
    EXPECT_EQ(header.substr(8, 8), c.form == "RF64" ? "WAVEds64" : "WAVEJUNK");
    EXPECT_EQ(LittleEndian(header, 16, 4), 28u);
    EXPECT_EQ(LittleEndian64(header, 20), c.riff_64);
    EXPECT_EQ(LittleEndian64(header, 28), c.data_64);
    EXPECT_EQ(LittleEndian64(header, 36), c.samples_64);
    EXPECT_EQ(LittleEndian(header, 44, 4), 0u);  // no table
    EXPECT_EQ(header.substr(48, 8), "fmt \x10\0\0\0"s);
    EXPECT_EQ(LittleEndian(header, 60, 4), 44100u);
    EXPECT_EQ(header.substr(72, 4), "data");
    EXPECT_EQ(LittleEndian(header, 76, 4), c.data_field);
  }
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    for (std::size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, count);
    }
    pclose(pipe);
  }
  while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) {
    output.pop_back();
  }
  return output;
}

// sox and ffmpeg, where installed, read the sample count of a short
// recording, and ffmpeg that of a sparse file of 48 hours under an RF64
// header. (sox reads an RF64 file to its end to count it: minutes for this
// one; bench/recording/long_recording.sh checks it on a real recording.)
TEST(WavHeaderTest, SoxAndFfmpegReadTheSampleCount) {
  const auto folder = testing::MakeTemporaryFolder();
  const auto short_one = folder / "short.wav";
  WavRecorder recorder(short_one, 44100);
  AppendSound(recorder, {{0.0, 0.5, 440, false}}, 22050);
  recorder.finish();
  const auto long_one = folder / "long.wav";
  constexpr std::uint64_t kLongBytes = 15'240'960'000;
  std::ofstream(long_one, std::ios::binary) << WavHeader(kLongBytes, 44100);
  ASSERT_EQ(truncate(long_one.c_str(), static_cast<off_t>(kWavHeaderBytes + kLongBytes)), 0);
  struct Reading {
    std::string tool, command;  // the command prints the sample count of FILE
    std::filesystem::path file;
    std::string samples;
  };
  const std::string sox = "sox --i -s FILE 2>&1";
  const std::string ffprobe =
      "ffprobe -v error -show_entries stream=duration_ts -of csv=p=0 FILE 2>&1";
  const std::vector<Reading> readings = {
      {"sox", sox, short_one, "22050"},
      {"ffprobe", ffprobe, short_one, "22050"},
      {"ffprobe", ffprobe, long_one, "7620480000"},
  };
  int ran = 0;
  for (const Reading& reading : readings) {
    if (std::system(("command -v " + reading.tool + " >/dev/null").c_str()) != 0) continue;
    ++ran;
    std::string command = reading.command;
    command.replace(command.find("FILE"), 4, "'" + reading.file.string() + "'");
    EXPECT_EQ(CommandOutput(command), reading.samples) << reading.tool << " " << reading.file;
  }
  if (ran == 0) GTEST_SKIP() << "neither sox nor ffprobe is installed";
}

// What has played is on disk while the run goes on, beside the target,
// which it replaces only at the end.
TEST(SpeakerOutputTest, StreamsTheRecordingToDiskAsItPlays) {
  const auto folder = testing::MakeTemporaryFolder();
  const auto target = folder / "run.wav";
  SpeakerOutput output(target.string(), SpeakerSound::Square);
  double now = 0;
  for (int tone = 0; tone < 100; ++tone, now += 0.1) {
    output.play({{now, now + 0.1, 200 + tone, false}}, now, nullptr);
  }
  output.play({}, now, nullptr);
  std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(folder), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0], target);
  // All but what waits for a whole block to be written.
  EXPECT_GT(std::filesystem::file_size(files[0]), kWavHeaderBytes + 2 * (10 * 44100 - 40000));
  EXPECT_EQ(output.writeRecording(now), "");
  files.assign(std::filesystem::directory_iterator(folder), {});
  EXPECT_EQ(files, std::vector<std::filesystem::path>{target});
  const Wav wav = ReadWavSound(target);
  EXPECT_EQ(wav.samples.size(), 10u * 44100);
  EXPECT_NEAR(ZeroCrossings(wav, 0.0, 0.1), 40, 1);
  EXPECT_NEAR(ZeroCrossings(wav, 9.9, 10.0), 2 * 29.9, 1);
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
  const Wav wav = ReadWavSound(folder / "run.wav");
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
  const Wav wav = ReadWavSound(folder / "out.wav");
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

// 441 Hz at a quarter of full scale, from the sample `from` of the wave on.
std::vector<float> StreamWave(std::size_t count, std::size_t from = 0) {
  std::vector<float> wave(count);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = ((from + i) / 50) % 2 ? 0.25f : -0.25f;
  return wave;
}

// A recording holds the stream beside the tones, at the stream's times.
TEST(WavWriterTest, MixesTheStreamIntoTheTones) {
  const auto path = testing::MakeTemporaryFolder() / "both.wav";
  SampleStream stream;
  stream.add(1.0, StreamWave(44100 / 2));  // 441 Hz from 1 s to 1.5 s
  WavRecorder recorder(path, 44100);
  // In blocks that end anywhere, one of them inside the stream.
  for (const std::uint64_t end : {100u, 50000u, 2u * 44100}) {
    AppendSound(recorder, {{0.0, 0.5, 1000, false}}, end, &stream);
  }
  recorder.finish();
  const Wav wav = ReadWavSound(path);
  EXPECT_EQ(wav.samples.size(), 2u * 44100);
  EXPECT_NEAR(ZeroCrossings(wav, 0.0, 0.5), 1000, 1);
  EXPECT_EQ(ZeroCrossings(wav, 0.51, 0.99), 0);
  EXPECT_NEAR(ZeroCrossings(wav, 1.0, 1.5), 441, 1);
  EXPECT_EQ(ZeroCrossings(wav, 1.51, 2.0), 0);
}

// The machine's samples, given a frame at a time as it runs, are on disk
// while the run goes on and in the recording at their times beside the
// tones; a timeline given while the stream runs behind the clock does not
// cut off what the stream has still to give.
TEST(SpeakerOutputTest, StreamsTheMachinesSamplesToDiskAtTheirTimes) {
  const auto folder = testing::MakeTemporaryFolder();
  const auto target = folder / "run.wav";
  SpeakerOutput output(target.string(), SpeakerSound::Square);
  output.play({{0.0, 0.5, 1000, false}}, 0, nullptr);
  constexpr std::size_t kFrame = 882;
  std::size_t given = 0;
  for (int frame = 0; frame < 500; ++frame, given += kFrame) {
    const double start = 1.0 + static_cast<double>(given) / 44100;
    // Halfway, a timeline given a little ahead of where the stream is.
    if (frame == 250) output.play({}, start + 0.015, nullptr);
    output.sound(start, StreamWave(kFrame, given), nullptr);
  }
  std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(folder), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0], target);
  // All but the last stretch and what waits for a whole block to be written.
  EXPECT_GT(std::filesystem::file_size(files[0]), kWavHeaderBytes + 2 * (11 * 44100 - 40000));

  output.play({}, 11.5, nullptr);
  EXPECT_EQ(output.writeRecording(12), "");
  const Wav wav = ReadWavSound(target);
  ASSERT_EQ(wav.samples.size(), 12u * 44100);
  EXPECT_NEAR(ZeroCrossings(wav, 0.0, 0.5), 1000, 1);
  EXPECT_EQ(ZeroCrossings(wav, 0.51, 0.99), 0);
  EXPECT_NEAR(ZeroCrossings(wav, 1.0, 11.0), 8820, 1);
  EXPECT_EQ(ZeroCrossings(wav, 11.01, 12.0), 0);
  for (std::size_t i = 44100; i < 11 * 44100; ++i) {
    ASSERT_EQ(std::abs(wav.samples[i]), 6000) << "sample " << i;
  }
}

}  // namespace
}  // namespace duvo
