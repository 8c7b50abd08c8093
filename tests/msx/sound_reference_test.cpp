// The sound of a cartridge of ours against the reference emulator's: it
// plays a script of register writes (tones, noise, envelopes, the SCC), the
// reference records it under a virtual display, the mixer renders the same
// script, and each 100 ms window must match in frequency (within 3 %) and in
// level. Exits 77 (skipped) where the reference or its display is missing.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "msx/sound/scc.h"
#include "msx/sound/sound_mixer.h"
#include "tests/msx/sound_spectrum.h"

namespace {

using duvo::msx::kCpuClockHz;

constexpr int kRate = 44100;
constexpr std::uint64_t kFrameCycles = 313 * 228;  // one 50 Hz frame
constexpr int kSegmentFrames = 25;
constexpr int kSegments = 8;
constexpr int kToneSegments[] = {0, 1, 2, 4, 5, 6, 7};  // not the noise

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The samples of a 16-bit PCM WAV file, channels averaged.
std::vector<float> readWav(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = readFile(path);
  const auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
  };
  int channels = 1;
  std::vector<float> samples;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.begin() + static_cast<long>(at),
                         bytes.begin() + static_cast<long>(at) + 4);
    const std::size_t size = u32(at + 4);
    if (id == "fmt ") {
      channels = u16(at + 10);
    } else if (id == "data") {
      for (std::size_t i = at + 8;
           i + 2 * channels <= at + 8 + size && i + 2 * channels <= bytes.size();
           i += 2 * static_cast<std::size_t>(channels)) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
          sum += static_cast<std::int16_t>(u16(i + 2 * static_cast<std::size_t>(c))) / 32768.0f;
        }
        samples.push_back(sum / static_cast<float>(channels));
      }
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

// The script at 4100h played through our mixer.
std::vector<float> renderScript(const std::vector<std::uint8_t>& rom) {
  duvo::msx::SoundMixer mixer(kRate);
  duvo::msx::Scc scc;
  mixer.attach(scc);
  std::uint64_t cycle = kFrameCycles;
  for (std::size_t at = 0x100; at + 3 < rom.size() && rom[at] != 0xFF; at += 4) {
    cycle += rom[at] * kFrameCycles;
    const std::uint8_t reg = rom[at + 2];
    const std::uint8_t value = rom[at + 3];
    if (rom[at + 1] == 0) {
      mixer.psg().writeAddress(cycle, reg);
      mixer.psg().writeData(cycle, value);
    } else {
      scc.write(cycle, reg, value);
    }
  }
  mixer.renderUntil(cycle + kCpuClockHz);
  std::vector<float> samples;
  mixer.takeSamples(samples);
  return samples;
}

std::size_t onset(const std::vector<float>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > 0.02f) {
      return i;
    }
  }
  return samples.size();
}

double rmsDecibels(const float* samples, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return 10 * std::log10(sum / static_cast<double>(n) + 1e-12);
}

}  // namespace

int main() {
  if (!onPath("openmsx") || !onPath("xvfb-run")) {
    std::puts("skipped: openmsx or xvfb-run is not installed");
    return 77;
  }
  const std::vector<std::uint8_t> rom = readFile(DUVO_SOUND_REFERENCE_ROM);
  char pattern[] = "/tmp/duvo-sound-reference-XXXXXX";
  if (rom.size() != 0x4000 || mkdtemp(pattern) == nullptr) {
    std::puts("failed: no cartridge or no temporary folder");
    return 1;
  }
  const std::filesystem::path folder = pattern;
  const std::filesystem::path wav = folder / "reference.wav";
  std::ofstream(folder / "record.tcl")
      << "set throttle off\nset frequency " << kRate << "\nrecord start -audioonly " << wav.string()
      << "\nafter time 8 { record stop; exit }\n";
  const std::string command = "xvfb-run -a openmsx -machine C-BIOS_MSX1 -carta " +
                              std::string(DUVO_SOUND_REFERENCE_ROM) +
                              " -romtype KonamiSCC -script " + (folder / "record.tcl").string() +
                              " >" + (folder / "log.txt").string() + " 2>&1";
  const int status = std::system(command.c_str());
  const std::vector<float> theirs = readWav(wav);
  std::filesystem::remove_all(folder);
  if (theirs.empty()) {
    std::printf("failed: the reference recorded nothing (exit status %d)\n", status);
    return 1;
  }
  const std::vector<float> ours = renderScript(rom);
  const std::size_t theirStart = onset(theirs);
  const std::size_t ourStart = onset(ours);

  const double segmentSeconds = kSegmentFrames * static_cast<double>(kFrameCycles) / kCpuClockHz;
  constexpr std::size_t kWindow = kRate / 10;
  int failures = 0;
  std::puts("segment window   ours Hz  theirs Hz   ours dB  theirs dB");
  for (int segment = 0; segment < kSegments; ++segment) {
    bool tone = false;
    for (int s : kToneSegments) {
      tone = tone || s == segment;
    }
    for (int window = 1; window <= 3; ++window) {
      const auto offset =
          static_cast<std::size_t>((segment * segmentSeconds + window * 0.1) * kRate);
      if (ourStart + offset + kWindow > ours.size() ||
          theirStart + offset + kWindow > theirs.size()) {
        std::puts("failed: a recording ends early");
        return 1;
      }
      const std::vector<float> ourWindow(
          ours.begin() + static_cast<long>(ourStart + offset),
          ours.begin() + static_cast<long>(ourStart + offset + kWindow));
      const std::vector<float> theirWindow(
          theirs.begin() + static_cast<long>(theirStart + offset),
          theirs.begin() + static_cast<long>(theirStart + offset + kWindow));
      const double ourLevel = rmsDecibels(ourWindow.data(), kWindow);
      const double theirLevel = rmsDecibels(theirWindow.data(), kWindow);
      const double ourHz = duvo::msx::test::strongestTone(ourWindow, kRate).frequency;
      const double theirHz = duvo::msx::test::strongestTone(theirWindow, kRate).frequency;
      const bool frequencyOk = !tone || std::abs(ourHz / theirHz - 1) < 0.03;
      const bool levelOk = std::abs(ourLevel - theirLevel) < 1.0;
      std::printf("%7d %6d %9.1f %10.1f %9.2f %10.2f%s\n", segment, window, ourHz, theirHz,
                  ourLevel, theirLevel, frequencyOk && levelOk ? "" : "  <- differs");
      failures += !(frequencyOk && levelOk);
    }
  }
  return failures == 0 ? 0 : 1;
}
