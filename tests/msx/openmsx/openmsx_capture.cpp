#include "tests/msx/openmsx/openmsx_capture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace duvo::testing {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path, std::size_t size) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  if (bytes.size() != size) {
    throw std::runtime_error(path.string() + " holds " + std::to_string(bytes.size()) +
                             " bytes, not " + std::to_string(size));
  }
  return bytes;
}

// Appended, not joined: GCC's -Wrestrict misreads the join at -O3.
std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

// pasmo's symbol file: "label EQU 04026H" a line.
std::map<std::string, int> ReadSymbols(const std::filesystem::path& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::map<std::string, int> symbols;
  std::string label, equ, value;
  while (file >> label >> equ >> value) {
    if (!value.empty() && (value.back() == 'H' || value.back() == 'h')) value.pop_back();
    symbols[label] = std::stoi(value, nullptr, 16);
  }
  return symbols;
}

}  // namespace

// The chunks of a RIFF file: "fmt " for the format, "data" for the samples.
Sound ReadSound(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  const auto word = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  const auto doubleword = [&](std::size_t at) {
    return static_cast<std::size_t>(word(at)) | static_cast<std::size_t>(word(at + 2)) << 16;
  };
  if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF") {
    throw std::runtime_error(path.string() + " is not a WAV file");
  }
  Sound sound;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
    const std::size_t size = std::min(doubleword(at + 4), bytes.size() - at - 8);
    if (id == "fmt ") {
      if (word(at + 8) != 1 || word(at + 10) != 1 || word(at + 22) != 16) {
        throw std::runtime_error(path.string() + " is not 16-bit mono PCM");
      }
      sound.rate = static_cast<int>(doubleword(at + 12));
    } else if (id == "data") {
      for (std::size_t sample = 0; sample + 1 < size; sample += 2) {
        sound.samples.push_back(static_cast<std::int16_t>(word(at + 8 + sample)));
      }
    }
    at += 8 + size + (size & 1);
  }
  return sound;
}

std::filesystem::path CartridgePath(const std::string& name) {
  return std::filesystem::path(DUVO_MSX_CARTRIDGE_DIR) / (name + ".rom");
}

std::optional<OpenMsxCapture> CaptureWithOpenMsx(const std::filesystem::path& cartridge,
                                                 const std::filesystem::path& folder,
                                                 const CaptureOptions& options) {
  std::string command =
      Quoted(DUVO_OPENMSX_CAPTURE) + " --seconds " + std::to_string(options.seconds);
  if (options.sound_from) command += " --sound " + std::to_string(*options.sound_from);
  if (!options.rom_type.empty()) command += " --romtype " + Quoted(options.rom_type);
  std::map<int, std::string> labels;
  if (!options.trace_labels.empty()) {
    std::filesystem::path symbol_file = cartridge;
    const std::map<std::string, int> symbols = ReadSymbols(symbol_file.replace_extension(".sym"));
    std::string addresses;
    for (const std::string& label : options.trace_labels) {
      const auto symbol = symbols.find(label);
      if (symbol == symbols.end()) throw std::runtime_error("no label " + label);
      labels[symbol->second] = label;
      addresses += (addresses.empty() ? "" : " ") + std::to_string(symbol->second);
    }
    command += " --trace " + std::to_string(options.trace_from) + " '" + addresses + "'";
  }
  command += " " + Quoted(cartridge) + " " + Quoted(folder);
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("openMSX's run failed: " + command);
  }
  OpenMsxCapture capture;
  capture.picture = ReadPngPicture(folder / "picture.png");
  const std::vector<std::uint8_t> registers = ReadBytes(folder / "registers.bin", 8);
  std::copy(registers.begin(), registers.end(), capture.registers.begin());
  capture.status = ReadBytes(folder / "status.bin", 1)[0];
  capture.vram = ReadBytes(folder / "vram.bin", 0x4000);
  capture.ram = ReadBytes(folder / "ram.bin", 0x10000);
  if (options.sound_from) capture.sound = folder / "sound.wav";
  if (!labels.empty()) {
    std::ifstream trace(folder / "breakpoints.txt");
    double seconds;
    BreakpointHit hit;
    while (trace >> seconds >> hit.pc >> hit.af >> hit.bc >> hit.de >> hit.hl) {
      hit.cycle = static_cast<std::uint64_t>(std::llround(seconds * 3579545.0));
      hit.label = labels[hit.pc];
      capture.hits.push_back(hit);
    }
  }
  return capture;
}

CaptureResult CaptureOrSkip(const std::string& cartridge_name, const CaptureOptions& options) {
  CaptureResult result;
  const std::filesystem::path cartridge = CartridgePath(cartridge_name);
  if (!std::filesystem::exists(cartridge)) {
    result.skip_reason = cartridge.string() + " was not built (pasmo is missing)";
    return result;
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string run = std::string(test->test_suite_name()) + "." + test->name();
  std::replace(run.begin(), run.end(), '/', '_');
  // In the build tree the tests run in, not a shared temporary folder: two
  // builds testing at once on one machine must not share a capture.
  const std::filesystem::path folder = std::filesystem::current_path() / "openmsx" / run;
  result.capture = CaptureWithOpenMsx(cartridge, folder, options);
  if (!result.capture) result.skip_reason = "openMSX or Xvfb is not installed";
  return result;
}

}  // namespace duvo::testing
