// The host without a display: a virtual clock that moves only while the
// program waits, keys from a script, and dumps of what was presented.
#include <iostream>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/hosts/headless/headless_script.h"
#include "platform/hosts/hosts.h"
#include "platform/hosts/shared/capture_file.h"
#include "platform/hosts/shared/local_time.h"
#include "platform/hosts/shared/monitor_look.h"
#include "platform/hosts/shared/png_writer.h"
#include "platform/hosts/shared/rgb_frame.h"
#include "platform/hosts/shared/speaker_output.h"
#include "platform/internal/fonts.h"
#include "platform/internal/screen.h"

namespace duvo {
namespace {

// How long the program may go on after the script's last line.
constexpr double kRunLimitSeconds = 60;
// Script times and the program's deadlines are sums of the same decimals
// taken in another order; this much apart they are the same instant.
constexpr double kSameInstantSeconds = 1e-9;

void WriteTextDump(const std::string& path, const Screen& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows; ++row) text += CellTextUtf8(screen, row) + '\n';
  WriteCaptureFile(path, text);
}

class HeadlessHost final : public Host {
 public:
  HeadlessHost(Script script, const HeadlessOptions& options)
      : script_(std::move(script)),
        start_time_(options.start_time ? *options.start_time : RealLocalTime()),
        speaker_(options.record_audio_path, options.recorded()),
        look_(options.look) {}

  void present(const Screen& screen) override {
    presented_ = screen;
    has_presented_ = true;
  }

  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    while (next_step_ < script_.steps.size() &&
           script_.steps[next_step_].at_seconds <= deadline_seconds + kSameInstantSeconds) {
      const ScriptStep& step = script_.steps[next_step_++];
      clock_ = std::max(clock_, step.at_seconds);
      if (step.kind == ScriptStep::Kind::Key) return step.key;
      try {
        dump(step);
      } catch (const std::exception& failure) {
        throw ProgramEnd{2, std::string("duvo: ") + failure.what()};
      }
    }
    const double limit = script_.end_seconds + kRunLimitSeconds;
    if (deadline_seconds >= limit) {
      clock_ = std::max(clock_, limit);
      throw ProgramEnd{3, "duvo: the program still ran 60 s after the script's last line"};
    }
    clock_ = std::max(clock_, deadline_seconds);
    return std::nullopt;
  }

  double now() override { return clock_; }
  bool clockIsVirtual() const override { return true; }

  void speaker(const std::vector<Tone>& timeline) override {
    speaker_.play(timeline, clock_, nullptr);
  }

  void sound(double start_seconds, std::span<const float> samples) override {
    speaker_.sound(start_seconds, samples, nullptr);
  }

  LocalTime wallClock() override { return LaterBy(start_time_, clock_); }

  // runProgram is the default one: the clock stands still while it runs, so
  // the script's next line comes only after the outside program has ended.

  int finish(int exit_status, const std::string& error_text) override {
    std::string failures;
    // Dumps due at the instant the program ended still see its last screen.
    for (; next_step_ < script_.steps.size(); ++next_step_) {
      const ScriptStep& step = script_.steps[next_step_];
      if (step.at_seconds > clock_ + kSameInstantSeconds) break;
      try {
        dump(step);
      } catch (const std::exception& failure) {
        failures += std::string("duvo: ") + failure.what() + "\n";
      }
    }
    failures += speaker_.writeRecording(clock_);
    if (!error_text.empty()) std::cerr << error_text << (error_text.back() == '\n' ? "" : "\n");
    std::cerr << failures;
    return exit_status == 0 && !failures.empty() ? 2 : exit_status;
  }

 private:
  void dump(const ScriptStep& step) {
    if (step.kind == ScriptStep::Kind::Key) return;  // a key after the end reaches nothing
    if (!has_presented_) throw std::runtime_error("nothing shown yet to write to " + step.file);
    const Screen& screen = presented_;
    if (step.kind == ScriptStep::Kind::Screenshot && step.width > 0) {
      WriteShownPng(step, screen);
    } else if (step.kind == ScriptStep::Kind::Screenshot) {
      WritePng(step.file, screen);
    } else if (step.kind == ScriptStep::Kind::Text) {
      WriteTextDump(step.file, screen);
    }
  }

  // The screen as a window of the step's size shows it, in the look.
  void WriteShownPng(const ScriptStep& step, const Screen& screen) {
    std::vector<std::uint32_t> frame;
    FillRgbFrame(screen, frame);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(step.width) *
                                      static_cast<std::size_t>(step.height));
    monitor_.forgetSurface();
    monitor_.drawWhole(look_, {frame.data(), screen.width, screen.height},
                       {window.data(), step.width, step.height, step.width});
    WritePng(step.file, window, step.width, step.height);
  }

  Script script_;
  std::size_t next_step_ = 0;
  double clock_ = 0;
  LocalTime start_time_;
  SpeakerOutput speaker_;
  const Look look_;
  MonitorLook monitor_;
  Screen presented_;
  bool has_presented_ = false;
};

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost(const std::string& script_text,
                                       const HeadlessOptions& options) {
  return std::make_unique<HeadlessHost>(ParseScript(script_text, options.script_name), options);
}

}  // namespace duvo
