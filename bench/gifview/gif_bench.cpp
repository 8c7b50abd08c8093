// The viewer against giflib on the same files, in one run: for each file the
// whole viewer (header, palette, fill and decoding onto the screen), the
// decoder alone, and giflib's DGifSlurp from memory; then giflib's time over
// ours.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "gifview/gif_reader.h"
#include "gifview/gif_source.h"
#include "gifview/lzw_decoder.h"
#include "platform/graphics.h"
#include "platform/internal/machine.h"
#include "platform/internal/screen.h"
#include "tests/gifview/gif_test_files.h"
#include "tests/support/null_host.h"

namespace {

using duvo::testing::MakePicture;
using duvo::testing::Pattern;

struct BenchFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<BenchFile> MakeFiles() {
  return {
      {"full 320x200", duvo::testing::EncodeGif87a(MakePicture(320, 200, 8, Pattern::Gradient))},
      {"noise 320x200", duvo::testing::EncodeGif87a(MakePicture(320, 200, 8, Pattern::Noise))},
      {"wide 30000x200",
       duvo::testing::EncodeGif87a(MakePicture(30000, 200, 8, Pattern::Gradient))},
  };
}

struct Reader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  std::size_t taken = std::min<std::size_t>(static_cast<std::size_t>(count),
                                            reader->bytes->size() - reader->position);
  std::memcpy(out, reader->bytes->data() + reader->position, taken);
  reader->position += taken;
  return static_cast<int>(taken);
}

void Ours(benchmark::State& state, const BenchFile& file) {
  duvo::testing::NullHost host;
  duvo::AttachHost(host);
  for (auto _ : state) {
    duvo::MemoryGifSource source(file.bytes);
    duvo::ShowGifFrom(source);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}

// The decoder alone onto the screen: what the header, the palette and the
// background fill add shows as the difference to the whole viewer.
void OurDecoder(benchmark::State& state, const BenchFile& file) {
  duvo::testing::NullHost host;
  duvo::AttachHost(host);
  duvo::SetScreenMode(13);
  // The bench files have a 256-colour global map and no extension.
  constexpr std::size_t kDescriptor = 13 + 3 * 256 + 1;
  auto word = [&](std::size_t at) {
    return static_cast<std::int16_t>(file.bytes[at] | file.bytes[at + 1] << 8);
  };
  duvo::ImageLayout layout;
  layout.left = word(kDescriptor);
  layout.top = word(kDescriptor + 2);
  layout.right_end = static_cast<std::int16_t>(layout.left + word(kDescriptor + 4));
  layout.bottom_end = static_cast<std::int16_t>(layout.top + word(kDescriptor + 6));
  layout.interlaced = (file.bytes[kDescriptor + 8] & 0x40) != 0;
  layout.minimum_code_size = file.bytes[kDescriptor + 9];
  std::span<const std::uint8_t> data(file.bytes.data() + kDescriptor + 10,
                                     file.bytes.size() - kDescriptor - 10);
  for (auto _ : state) {
    duvo::MemoryGifSource source(data);
    duvo::FrameBufferWriter frame;
    duvo::DecodeImage(source, layout, frame);
  }
  benchmark::DoNotOptimize(duvo::CurrentScreen().pixels.data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}

void Giflib(benchmark::State& state, const BenchFile& file) {
  for (auto _ : state) {
    Reader reader{&file.bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
      state.SkipWithError("giflib could not read the file");
      if (gif != nullptr) DGifCloseFile(gif, &error);
      break;
    }
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits[0]);
    DGifCloseFile(gif, &error);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes.size()));
}

// Keeps each benchmark's time per iteration for the ratios: the median when
// it ran with repetitions, else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                            : !seconds_.contains(name)) {
        seconds_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time(const std::string& name) const {
    auto found = seconds_.find(name);
    return found == seconds_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<BenchFile> files = MakeFiles();
  for (const BenchFile& file : files) {
    benchmark::RegisterBenchmark(("duvo/" + file.name).c_str(), Ours, file)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("duvo decoder/" + file.name).c_str(), OurDecoder, file)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("giflib/" + file.name).c_str(), Giflib, file)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\ngiflib time / duvo time (above 1: duvo is faster)\n");
  std::printf("  %-16s %8s %14s\n", "file", "viewer", "decoder alone");
  for (const BenchFile& file : files) {
    double viewer = reporter.time("duvo/" + file.name);
    double decoder = reporter.time("duvo decoder/" + file.name);
    double theirs = reporter.time("giflib/" + file.name);
    if (viewer > 0 && decoder > 0 && theirs > 0) {
      std::printf("  %-16s %8.2f %14.2f\n", file.name.c_str(), theirs / viewer, theirs / decoder);
    }
  }
  return 0;
}
