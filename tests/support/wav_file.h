// A WAV file read back chunk by chunk, and the sign changes of its wave, for
// tests of the recordings the hosts write.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace duvo::testing {

struct WavSound {
  int channels = 0, sample_rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

inline std::uint64_t LittleEndianAt(const std::string& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The format and the samples of a whole RIFF WAVE file; a test failure when
// it is not one, or its sizes do not add up.
inline WavSound ReadWavSound(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  WavSound sound;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
      LittleEndianAt(bytes, 4, 4) + 8 != bytes.size()) {
    ADD_FAILURE() << "not a whole RIFF WAVE file: " << path;
    return sound;
  }
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::uint64_t size = LittleEndianAt(bytes, at + 4, 4);
    if (id == "fmt ") {
      sound.channels = static_cast<int>(LittleEndianAt(bytes, at + 10, 2));
      sound.sample_rate = static_cast<int>(LittleEndianAt(bytes, at + 12, 4));
      sound.bits = static_cast<int>(LittleEndianAt(bytes, at + 22, 2));
    } else if (id == "data") {
      EXPECT_EQ(at + 8 + size, bytes.size()) << "the data chunk ends " << path;
      for (std::size_t sample = at + 8; sample + 1 < bytes.size(); sample += 2) {
        sound.samples.push_back(static_cast<std::int16_t>(LittleEndianAt(bytes, sample, 2)));
      }
    }
    at += 8 + size + (size & 1);
  }
  return sound;
}

// Sign changes of the wave between from and to seconds; silence counts none.
inline int ZeroCrossings(const WavSound& wav, double from_seconds, double to_seconds) {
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

}  // namespace duvo::testing
