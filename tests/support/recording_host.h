// A host that passes every call on to another and lets a test look at each
// screen presented, each wait and each speaker timeline, for checks that a
// script's dumps cannot make (colours, pixels, tones, how deep the program
// stands when it waits).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/internal/machine.h"
#include "platform/internal/screen.h"
#include "tests/support/headless_run.h"

namespace duvo::testing {

struct Recorders {
  std::function<void(const Screen&, double now_seconds)> on_present;
  std::function<void(double now_seconds)> on_wait;
  std::function<void(const std::vector<Tone>&, double now_seconds)> on_speaker;
};

class RecordingHost : public Host {
 public:
  RecordingHost(std::unique_ptr<Host> inner, Recorders recorders)
      : inner_(std::move(inner)), recorders_(std::move(recorders)) {}

  void present(const Screen& screen) override {
    if (recorders_.on_present) recorders_.on_present(screen, inner_->now());
    inner_->present(screen);
  }
  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    if (recorders_.on_wait) recorders_.on_wait(inner_->now());
    return inner_->waitForInput(deadline_seconds);
  }
  double now() override { return inner_->now(); }
  bool clockIsVirtual() const override { return inner_->clockIsVirtual(); }
  void speaker(const std::vector<Tone>& timeline) override {
    if (recorders_.on_speaker) recorders_.on_speaker(timeline, inner_->now());
    inner_->speaker(timeline);
  }
  void sound(double start_seconds, std::span<const float> samples) override {
    inner_->sound(start_seconds, samples);
  }
  LocalTime wallClock() override { return inner_->wallClock(); }
  std::optional<ProgramResult> runProgram(const std::vector<std::string>& arguments) override {
    return inner_->runProgram(arguments);
  }
  void printLine(const std::string& line) override { inner_->printLine(line); }
  int finish(int exit_status, const std::string& error_text) override {
    return inner_->finish(exit_status, error_text);
  }
  bool endRequested() override { return inner_->endRequested(); }

 private:
  std::unique_ptr<Host> inner_;
  Recorders recorders_;
};

// RunHeadless with the host wrapped in a RecordingHost.
inline HeadlessRun RunRecorded(const std::string& script, const std::function<void()>& program,
                               Recorders recorders, std::filesystem::path folder = {},
                               HeadlessOptions options = {}) {
  return RunHeadlessWrapped(
      script, program,
      [&](std::unique_ptr<Host> inner) -> std::unique_ptr<Host> {
        return std::make_unique<RecordingHost>(std::move(inner), std::move(recorders));
      },
      std::move(folder), std::move(options));
}

}  // namespace duvo::testing
