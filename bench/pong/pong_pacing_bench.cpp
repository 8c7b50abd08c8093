// Measures the game's pace in a real window: how many screens a second the
// rallies hand to the window, how many of them differ from the one before,
// how many frames (ball steps) a second the game makes and how many of them
// bounced. Run it under a display (xvfb-run will do); it prints figures.
// Usage: pong_pacing_bench [rallies] [--look=vga|sharp] [--speaker=model|square]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/hosts/hosts.h"
#include "platform/internal/machine.h"
#include "platform/internal/screen.h"
#include "pong/pong_frame.h"
#include "pong/pong_rules.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::uint64_t Fingerprint(const duvo::Screen& screen) {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint8_t pixel : screen.pixels) hash = (hash ^ pixel) * 1099511628211ull;
  return hash;
}

// The window host, with the time of every screen it is handed.
class TimedHost : public duvo::Host {
 public:
  TimedHost(std::unique_ptr<duvo::Host> inner, Clock::time_point start)
      : inner_(std::move(inner)), start_(start) {}

  struct Shown {
    double seconds;
    std::uint64_t fingerprint;
  };
  std::vector<Shown> shown;
  bool recording = false;

  void present(const duvo::Screen& screen) override {
    if (recording) shown.push_back({SecondsSince(start_), Fingerprint(screen)});
    inner_->present(screen);
  }
  std::optional<duvo::InputEvent> waitForInput(double deadline_seconds) override {
    return inner_->waitForInput(deadline_seconds);
  }
  double now() override { return inner_->now(); }
  void speaker(const std::vector<duvo::Tone>& timeline) override { inner_->speaker(timeline); }
  duvo::LocalTime wallClock() override { return inner_->wallClock(); }
  int finish(int exit_status, const std::string& error_text) override {
    return inner_->finish(exit_status, error_text);
  }

 private:
  std::unique_ptr<duvo::Host> inner_;
  Clock::time_point start_;
};

struct Pace {
  std::size_t apart = 0;  // screens handed over apart in time
  int changed = 0;        // of those, how many differ from the one before
  double span = 0;        // seconds from the first to the last
  double shortest_gap = 1e9, longest_gap = 0;
  double perSecond() const { return (apart - 1) / span; }
};

// Screens handed over within a few milliseconds of each other reach the
// window as one (it draws at its own refresh): they are counted once, as the
// last.
Pace MeasurePace(std::vector<TimedHost::Shown>::const_iterator begin,
                 std::vector<TimedHost::Shown>::const_iterator end) {
  constexpr double kSameDrawingSeconds = 0.005;
  std::vector<TimedHost::Shown> drawn;
  for (auto screen = begin; screen != end; ++screen) {
    if (!drawn.empty() && screen->seconds - drawn.back().seconds < kSameDrawingSeconds) {
      drawn.back().fingerprint = screen->fingerprint;
    } else {
      drawn.push_back(*screen);
    }
  }
  Pace pace;
  pace.apart = drawn.size();
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    if (drawn[i].fingerprint != drawn[i - 1].fingerprint) ++pace.changed;
    const double gap = drawn[i].seconds - drawn[i - 1].seconds;
    pace.longest_gap = std::max(pace.longest_gap, gap);
    pace.shortest_gap = std::min(pace.shortest_gap, gap);
  }
  pace.span = drawn.back().seconds - drawn.front().seconds;
  return pace;
}

}  // namespace

int main(int argc, char** argv) {
  const int rallies = argc > 1 ? std::atoi(argv[1]) : 5;
  duvo::HostOptions options;
  options.scale = 1;
  // Then --look=vga|sharp and --speaker=model|square, as Duvo takes them.
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option.starts_with("--look=")) {
      options.look = duvo::LookNamed(option.substr(7)).value_or(duvo::Look::Sharp);
    } else if (option.starts_with("--speaker=")) {
      options.speaker =
          duvo::SpeakerSoundNamed(option.substr(10)).value_or(duvo::SpeakerSound::Model);
    }
  }
  auto window = duvo::MakeWindowHost(options);
  if (!window) {
    std::fprintf(stderr, "no display to open a window on\n");
    return 2;
  }
  const Clock::time_point start = Clock::now();
  TimedHost host(std::move(window), start);

  int frames = 0, bounce_frames = 0, bounce_ticks = 0;
  duvo::RunOnHost(host, [&] {
    duvo::SetScreenMode(13);
    duvo::SeedRandom(duvo::SecondsSinceMidnight());
    for (int rally_number = 0; rally_number < rallies; ++rally_number) {
      duvo::pong::Rally rally = duvo::pong::Serve(duvo::RandomNumber());
      duvo::ClearScreen();
      host.recording = true;
      while (!duvo::pong::RallyOver(rally)) {
        // No key is pressed, so the bounces are those of the rally as it stands.
        const int bounces = duvo::pong::Bounce(rally).count;
        duvo::pong::RunFrame(rally, duvo::pong::Scores{});
        ++frames;
        bounce_ticks += bounces;
        if (bounces > 0) ++bounce_frames;
      }
    }
    // Two more waits, so that the last frame is handed over too.
    duvo::PlayTone(0, 1);
    duvo::PlayTone(0, 1);
    host.recording = false;
  });

  const auto& shown = host.shown;
  if (shown.size() < 4 || frames < 2) {
    std::fprintf(stderr, "too few frames to measure\n");
    return 1;
  }
  const Pace whole = MeasurePace(shown.begin(), shown.end());
  // The first rally's first tone has none before it to wait for: its screen
  // is handed over by the key poll that follows, and the next frame's screen
  // as that frame starts waiting for the tone, a few milliseconds later. From
  // the third screen on each is handed over as a tone ends: the steady pace.
  const Pace steady = MeasurePace(shown.begin() + 2, shown.end());
  const int ticks = frames + bounce_ticks;
  std::printf("rallies                    %d\n", rallies);
  std::printf("frames (ball steps)        %d, %d of them with a bounce\n", frames, bounce_frames);
  std::printf("ticks the rules call for   %d (a frame 1, each bounce 1 more)\n", ticks);
  std::printf("screens handed over        %zu, %zu of them apart in time, %d changed\n",
              shown.size(), whole.apart, whole.changed);
  std::printf("screens a second           %.4f over %.3f s (nominal ticks %.4f)\n",
              whole.perSecond(), whole.span, duvo::kTicksPerSecond);
  std::printf("ball steps a second        %.4f\n", frames / whole.span);
  std::printf("gaps between screens       %.4f to %.4f s (a tick is %.4f s)\n", whole.shortest_gap,
              whole.longest_gap, 1 / duvo::kTicksPerSecond);
  std::printf("first three screens        %.4f and %.4f s apart, %s\n",
              shown[1].seconds - shown[0].seconds, shown[2].seconds - shown[1].seconds,
              shown[1].fingerprint != shown[0].fingerprint ? "the first two different"
                                                           : "the first two the same");
  std::printf("steady, from the third     %.4f screens a second over %.3f s, gaps %.4f to %.4f s\n",
              steady.perSecond(), steady.span, steady.shortest_gap, steady.longest_gap);
  return 0;
}
