#include "platform/hosts/shared/sound_card.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/scoped_setting.h"

namespace duvo {
namespace {

// Picks SDL's sound driver for one test: "dummy" plays to nowhere, "none"
// is no driver at all, as on a machine without a sound card.
class SoundDriver : public testing::ScopedSetting {
 public:
  explicit SoundDriver(const char* name) : ScopedSetting("SDL_AUDIODRIVER", name) {}
};

class SoundCardTest : public ::testing::Test {
 protected:
  std::atomic<double> clock_{0};
  SoundCard card_{[this] { return clock_.load(); }};
};

struct PlayCase {
  std::string name;
  std::vector<Tone> tones;
  double now_seconds;
  bool starts;
};

TEST_F(SoundCardTest, StartsOnlyForAToneStillToSoundAndSleepsAfterTheLast) {
  const std::vector<PlayCase> cases = {
      {"no tones", {}, 1, false},
      {"all played", {{0, 0.5, 440, false}, {0.5, 0.9, 880, false}}, 1, false},
      {"one sounding now", {{0.5, 1.5, 440, false}}, 1, true},
      {"one still to come", {{0, 0.5, 440, false}, {1.2, 2, 0, true}}, 1, true},
  };
  SoundDriver driver("dummy");
  ASSERT_TRUE(card_.open({}));
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.name);
    clock_ = c.now_seconds;
    card_.play(c.tones);
    const double idle = card_.idleSeconds();
    if (!c.starts) {
      EXPECT_EQ(idle, kForever);
      continue;
    }
    // It plays on a little past the last tone, and then no longer.
    const double last_end = c.tones.back().end_seconds;
    EXPECT_GT(idle, last_end);
    EXPECT_LT(idle, last_end + 1);
    card_.pauseWhenIdle(idle - 0.01);
    EXPECT_EQ(card_.idleSeconds(), idle);
    card_.pauseWhenIdle(idle);
    EXPECT_EQ(card_.idleSeconds(), kForever);
  }
}

TEST_F(SoundCardTest, WithoutASoundCardThePlayingIsSilent) {
  SoundDriver driver("none");
  EXPECT_FALSE(card_.open({}));
  card_.play({{0, 5, 440, false}});
  EXPECT_EQ(card_.idleSeconds(), kForever);
  card_.pauseWhenIdle(10);
  EXPECT_EQ(card_.idleSeconds(), kForever);
}

// Standard error sent to a file of its own for one test, so that it can be
// told from wherever the card sends the sound libraries' complaints.
class StandardErrorToFile {
 public:
  StandardErrorToFile() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    if (file_ != nullptr) dup2(fileno(file_), STDERR_FILENO);
  }
  ~StandardErrorToFile() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    if (file_ != nullptr) std::fclose(file_);
  }
  // Whether standard error is that file.
  bool inPlace() const {
    struct stat ours {
    }, now{};
    return file_ != nullptr && fstat(fileno(file_), &ours) == 0 &&
           fstat(STDERR_FILENO, &now) == 0 && ours.st_dev == now.st_dev &&
           ours.st_ino == now.st_ino;
  }

 private:
  std::FILE* const file_;
  const int saved_;
};

// What the terminal host asks for: its screen is standard error, and the
// ending signals are its own.
TEST_F(SoundCardTest, OpeningBesideATerminalLeavesStandardErrorAndTheSignalsAlone) {
  const StandardErrorToFile standard_error;
  ASSERT_TRUE(standard_error.inPlace());
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ASSERT_EQ(sigaction(SIGINT, &default_action, nullptr), 0);
  SoundDriver driver("dummy");
  ASSERT_TRUE(card_.open({.hide_library_errors = true, .leave_signals_alone = true}));
  EXPECT_TRUE(standard_error.inPlace());
  struct sigaction interrupt {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &interrupt), 0);
  EXPECT_EQ(interrupt.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace duvo
