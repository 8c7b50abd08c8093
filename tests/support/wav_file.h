// A mono 16-bit WAV file read back, and the sign changes of its wave, for
// tests of what the hosts record.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace duvo::testing {

struct Wav {
  int channels = 0, sample_rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

inline std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

inline Wav ReadWav(const std::filesystem::path& path) {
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
inline int ZeroCrossings(const Wav& wav, double from_seconds, double to_seconds) {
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
