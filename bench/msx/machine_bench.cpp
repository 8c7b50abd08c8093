// One emulated minute of the MSX machine on a cartridge, run as a host runs
// it: a frame at a time, the samples taken and the picture read after each.
// Prints the processor time as a share of one core at full speed and the
// peak memory. The same source runs natively and, built with emscripten
// (machine_bench.sh), under node.
//
//   msx_machine_bench CBIOS_FOLDER CARTRIDGE [EMULATED_SECONDS]
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "msx/machine/msx_machine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

using duvo::msx::MsxMachine;

// At most one byte more than any cartridge holds, as the machine asks.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "msx_machine_bench: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::vector<std::uint8_t> bytes(duvo::msx::kMaxRomSize + 1);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

// The whole process's processor time in seconds: under node its own count,
// which takes in the compiler's threads.
double ProcessorSeconds() {
#ifdef __EMSCRIPTEN__
  return EM_ASM_DOUBLE({
    const usage = process.cpuUsage();
    return (usage.user + usage.system) / 1e6;
  });
#else
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
#endif
}

// The peak resident memory in MB.
double PeakMegabytes() {
#ifdef __EMSCRIPTEN__
  return EM_ASM_DOUBLE({ return process.resourceUsage().maxRSS / 1024; });
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: msx_machine_bench CBIOS_FOLDER CARTRIDGE [EMULATED_SECONDS]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<std::uint8_t> main_rom = ReadFile(folder + "/cbios_main_msx1.rom");
  const std::vector<std::uint8_t> logo_rom = ReadFile(folder + "/cbios_logo_msx1.rom");
  const std::vector<std::uint8_t> cartridge = ReadFile(argv[2]);
  const double seconds = argc > 3 ? std::atof(argv[3]) : 60;
  const auto frames = static_cast<std::uint64_t>(seconds * MsxMachine::kCyclesPerSecond /
                                                 MsxMachine::kCyclesPerFrame);

  const double start = ProcessorSeconds();
  MsxMachine machine({main_rom, logo_rom}, cartridge, std::nullopt, 44100);
  std::vector<float> samples;
  samples.reserve(4096);
  std::uint64_t sample_count = 0;
  std::uint64_t picture_sum = 0;
  for (std::uint64_t frame = 0; frame < frames; ++frame) {
    machine.runFor(MsxMachine::kCyclesPerFrame);
    machine.takeSamples(samples);
    sample_count += samples.size();
    samples.clear();
    // What a host does with each frame, at the least: read the picture.
    for (std::uint8_t index : machine.picture()) picture_sum += index;
  }
  const double used = ProcessorSeconds() - start;
  const double emulated =
      static_cast<double>(frames * MsxMachine::kCyclesPerFrame) / MsxMachine::kCyclesPerSecond;
  std::printf("%.1f emulated seconds, %llu frames, %llu samples (picture sum %llu)\n", emulated,
              static_cast<unsigned long long>(machine.frameCount()),
              static_cast<unsigned long long>(sample_count),
              static_cast<unsigned long long>(picture_sum));
  std::printf("processor %.3f s: %.2f %% of one core at full speed; peak memory %.1f MB\n", used,
              100 * used / emulated, PeakMegabytes());
  return 0;
}
