/*
 * Runs the Pong code on a headless host, driven by a script of waits and key presses, and judges
 * it by what the recorders report. Single frames are checked through RunFrame, either by the start
 * times of their silent tones or by the pixels of one captured screen. Whole games run through
 * PongGame, and Record sorts their screens into titles, score screens, rallies and the end screen.
 * The game tests then check that record, so they depend on Record telling the screens apart
 * correctly.
 */
#include "pong/pong_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/hosts/hosts.h"
#include "platform/internal/machine.h"
#include "platform/internal/screen.h"
#include "pong/pong_frame.h"
#include "pong/pong_rules.h"
#include "tests/support/headless_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/screen_text.h"

namespace duvo::pong {
namespace {

// Relies on kTicksPerSecond being a floating-point constant; with an integer the division would
// give 0.
constexpr double kTick = 1 / kTicksPerSecond;

using testing::ScreenRowTrimmed;

bool IsWhite(const Screen& screen, int x, int y) {
  return screen.pixel(x, y) == 15;
}

// A rally screen shows the court border's corners.
bool ShowsCourt(const Screen& screen) {
  // The mode is tested first, so the corner coordinates are read only from a mode 13 screen, where
  // they are the real corners. All four must be white, which tells a court from the title, score
  // and end screens.
  return screen.mode == 13 && IsWhite(screen, 0, 0) && IsWhite(screen, 319, 199) &&
         IsWhite(screen, 319, 0) && IsWhite(screen, 0, 199);
}

// The top row of the user's paddle, looked for in column 5 between the
// border's rows.
std::optional<int> PlayerPaddleTop(const Screen& screen) {
  // Rows 0 and 199 are left out because the border makes column 5 white there as well, and row 0
  // would otherwise be found each time.
  for (int y = 1; y < 199; ++y) {
    if (IsWhite(screen, 5, y)) return y;
  }
  return std::nullopt;
}

// Runs program on the headless host, telling on_present of every screen shown.
int RunRecorded(const std::string& script, const std::function<void()>& program,
                std::function<void(const Screen&, double)> on_present) {
  testing::Recorders recorders;
  recorders.on_present = std::move(on_present);
  return testing::RunRecorded(script, program, std::move(recorders)).exit_status;
}

struct PacingCase {
  const char* name;
  Rally rally;
  std::vector<double> frame_ticks;  // how long each frame lasts
};

const std::vector<PacingCase>& cases() {
  // A rally is given as the ball's x and y, its direction, then the tops of the user's and the
  // computer's paddles. The ball moves 10 pixels each way per frame, so from y = 20 it is at 10 in
  // the second frame and at the top wall in the third. In the corner case it meets the wall and
  // the paddle in the same frame: one tick plus one for each bounce makes 3.
  static const std::vector<PacingCase> table = {
      {"no bounce", {160, 110, kUpRight, 50, 50}, {1, 1, 1, 1}},
      {"top wall in the third frame", {160, 20, kUpRight, 50, 50}, {1, 1, 2, 1}},
      {"user's paddle in the second frame", {20, 70, kUpLeft, 50, 50}, {1, 2, 1, 1}},
      {"top-left corner: wall and paddle", {30, 20, kUpLeft, 0, 50}, {1, 1, 3, 1}},
  };
  return table;
}

TEST(PongPacing, AFrameLastsATickAndEachBounceOneMore) {
  for (const PacingCase& c : cases()) {
    // A frame starts with its silent tone.
    std::vector<double> frame_starts;
    testing::Recorders recorders;
    recorders.on_speaker = [&](const std::vector<Tone>& timeline, double) {
      for (const Tone& tone : timeline) {
        // The same tone can turn up in more than one report, so a start time is stored only once.
        // Tones with a pitch are skipped, since they do not mark the start of a frame.
        if (tone.frequency_hz == 0 && std::find(frame_starts.begin(), frame_starts.end(),
                                                tone.start_seconds) == frame_starts.end()) {
          frame_starts.push_back(tone.start_seconds);
        }
      }
    };
    testing::RunRecorded(
        "wait 5\n",
        [&] {
          SetScreenMode(13);
          // A copy, because RunFrame moves the rally on from frame to frame while the table stays
          // constant.
          Rally rally = c.rally;
          // Runs one frame more than the table lists: a frame's length is known only when the next
          // one starts, so four lengths need five starts.
          for (std::size_t frame = 0; frame <= c.frame_ticks.size(); ++frame) {
            RunFrame(rally, Scores{});
          }
        },
        std::move(recorders));
    ASSERT_EQ(frame_starts.size(), c.frame_ticks.size() + 1) << c.name;
    for (std::size_t i = 0; i < c.frame_ticks.size(); ++i) {
      EXPECT_NEAR((frame_starts[i + 1] - frame_starts[i]) / kTick, c.frame_ticks[i], 1e-6)
          << c.name << ", frame " << i + 1;
    }
  }
}

TEST(PongFrame, DrawsTheCourtPaddlesBallAndScores) {
  // The screen shown while the second frame's tone plays.
  std::optional<Screen> shown;
  RunRecorded(
      "wait 5\n",
      [] {
        SetScreenMode(13);
        // Going up and right, with the ball's rows inside the reach where the
        // computer's paddle stays.
        Rally rally{150, 70, kUpRight, 50, 50};
        for (int frame = 0; frame < 2; ++frame) RunFrame(rally, Scores{1, 0});
        PlayTone(0, 1);
      },
      [&](const Screen& screen, double now) {
        // The last before the first tick ends: the second frame, drawn.
        if (now < kTick / 2) shown = screen;
      });
  ASSERT_TRUE(shown.has_value());
  const Screen& screen = *shown;
  struct Pixel {
    const char* what;
    int x, y;
    bool white;
  };
  // A paddle with its top at 50 covers rows 50 to 100, so row 101 must be dark. The ball starts at
  // 150,70 and one step takes it to 160,60; the point 155,77 belongs only to the old place and
  // shows whether that was erased. The dark points at the figures tell a 1 or a hollow 0 from a
  // filled box.
  const std::vector<Pixel> pixels = {
      {"border, top", 200, 0, true},
      {"border, left", 0, 20, true},
      {"border, right", 319, 20, true},
      {"border, bottom", 200, 199, true},
      {"centre line", 160, 40, true},
      {"user's paddle, top", 5, 50, true},
      {"user's paddle, bottom", 10, 100, true},
      {"below the user's paddle", 5, 101, false},
      {"computer's paddle, top", 315, 50, true},
      {"computer's paddle, last visible column", 319, 75, true},
      {"computer's paddle, bottom", 310, 100, true},
      {"below the computer's paddle", 315, 101, false},
      {"ball after one step, top left", 161, 60, true},
      {"ball after one step, bottom right", 170, 70, true},
      {"the ball's first place, erased", 155, 77, false},
      {"figure 1, upright", 100, 100, true},
      {"figure 1, foot", 90, 150, true},
      {"figure 1, not a box", 80, 100, false},
      {"figure 0 of the computer, left side", 180, 100, true},
      {"figure 0 of the computer, right side", 220, 100, true},
      {"figure 0 of the computer, inside", 200, 100, false},
  };
  for (const Pixel& p : pixels) {
    EXPECT_EQ(IsWhite(screen, p.x, p.y), p.white) << p.what << " at " << p.x << "," << p.y;
  }
}

// The screens of a whole game without a key: the title, every score screen
// and the end screen, with the time each was first shown.
struct GameRecord {
  std::vector<std::pair<double, std::string>> titles;
  // The first six rows of each score screen, with repeats of the same screen dropped.
  std::vector<std::vector<std::string>> score_screens;
  std::vector<std::string> end_screen;
  // Stays negative until the end screen is seen, and so also guards against recording it twice.
  double end_seconds = -1;
  // One entry per court screen of the first rally, not per movement; -1 stands for a screen
  // without a paddle.
  std::vector<int> first_rally_paddle_tops;
  int rallies_started = 0;
  bool in_rally = false;
};

// Sorts one shown screen into the record. Court screens are taken out first, then score screens
// and titles by their text; whatever else has text in its first row counts as the end screen, so
// that test has to come last.
void Record(GameRecord& game, const Screen& screen, double now) {
  // Drops screens in other modes, such as the mode 9 screen the game leaves behind.
  if (screen.mode != 13) return;
  if (ShowsCourt(screen)) {
    // Only the change from another screen to the court counts as a new rally; the following court
    // screens belong to the same one.
    if (!game.in_rally) ++game.rallies_started;
    game.in_rally = true;
    if (game.rallies_started == 1) {
      game.first_rally_paddle_tops.push_back(PlayerPaddleTop(screen).value_or(-1));
    }
    return;
  }
  game.in_rally = false;
  const std::string first_row = ScreenRowTrimmed(screen, 1);
  if (first_row == "Scores:") {
    std::vector<std::string> rows;
    for (int row = 1; row <= 6; ++row) rows.push_back(ScreenRowTrimmed(screen, row));
    // A score screen may be presented several times while it stands. Comparing with the last one
    // is enough, because a point is won between two score screens and their rows differ.
    if (game.score_screens.empty() || game.score_screens.back() != rows) {
      game.score_screens.push_back(rows);
    }
  } else if (ScreenRowTrimmed(screen, 8).find("Pong") != std::string::npos) {
    game.titles.emplace_back(now, ScreenRowTrimmed(screen, 8));
  } else if (!first_row.empty() && game.end_seconds < 0) {
    game.end_screen = {first_row, ScreenRowTrimmed(screen, 2)};
    game.end_seconds = now;
  }
}

TEST(PongGameRun, AWholeGameWithoutKeysEndsOnItsEndScreenAndReturns) {
  GameRecord game;
  Screen last;
  // The end screen waits for a key, so the Space after 100 s is what lets PongGame return. The end
  // must therefore have been shown before that.
  const int status = RunRecorded(
      "wait 100\nkey Space\n",
      [&] {
        PongGame();
        // Taken after the game has returned, since Record ignores screens that are not in mode 13.
        last = CurrentScreen();
      },
      [&](const Screen& screen, double now) { Record(game, screen, now); });
  EXPECT_EQ(status, 0);

  ASSERT_FALSE(game.titles.empty());
  EXPECT_EQ(game.titles.front().second, "           Duvo Emulator Pong Game");

  // The first shows 0 to 0, each next one point more for one side, none a 5.
  ASSERT_FALSE(game.score_screens.empty());
  int user = 0, computer = 0;
  for (std::size_t i = 0; i < game.score_screens.size(); ++i) {
    const auto& rows = game.score_screens[i];
    int shown_user = -1, shown_computer = -1;
    // The blank before %d skips any number of blanks in the row. If the text does not match, the
    // value stays -1 and the comparisons below fail.
    std::sscanf(rows[2].c_str(), "You have: %d", &shown_user);
    std::sscanf(rows[3].c_str(), "The computer has: %d", &shown_computer);
    if (i > 0) {
      // The sum rises by one and, by the next check, one side stays as it was, so exactly one side
      // gained a point. From 2 to 1 only 3 to 1 or 2 to 2 can follow; 1 to 3 has the right sum but
      // changes both.
      EXPECT_EQ(shown_user + shown_computer, user + computer + 1) << "score screen " << i + 1;
      EXPECT_TRUE(shown_user == user || shown_computer == computer) << "score screen " << i + 1;
    }
    user = shown_user;
    computer = shown_computer;
    const std::vector<std::string> expected = {
        "Scores:",
        "",
        "You have:  " + std::to_string(user) + "  wins.",
        "The computer has:  " + std::to_string(computer) + "  wins.",
        "",
        "First to five wins!"};
    EXPECT_EQ(rows, expected) << "score screen " << i + 1;
    EXPECT_LT(user, 5);
    EXPECT_LT(computer, 5);
  }
  EXPECT_EQ(game.score_screens.front()[2], "You have:  0  wins.");
  EXPECT_EQ(game.score_screens.front()[3], "The computer has:  0  wins.");
  // Every score screen is followed by one rally, the last included.
  EXPECT_EQ(game.rallies_started, static_cast<int>(game.score_screens.size()));
  // These are the numbers of the last score screen. The fifth win leads straight to the end
  // screen, so the winner is last seen with 4.
  ASSERT_TRUE(user == 4 || computer == 4) << user << " to " << computer;

  const std::vector<std::string> computer_won = {"Duvo Emulator Wins Again...", "easily."};
  const std::vector<std::string> user_won = {"You won, but the emulator will",
                                             "get you next time!"};
  EXPECT_EQ(game.end_screen, computer == 4 ? computer_won : user_won);
  EXPECT_GT(game.end_seconds, 0);
  EXPECT_LT(game.end_seconds, 100);

  // Back in mode 9, blank but for the soft-key line.
  EXPECT_EQ(last.mode, 9);
  EXPECT_EQ(ScreenRowTrimmed(last, 1), "");
  EXPECT_EQ(last.cell(25, 1).character, '1');
}

struct EarlyKeyCase {
  const char* name;
  std::string script;
};

TEST(PongGameRun, AnArrowPressedBeforeTheRallyMovesThePaddleOnce) {
  // The title stands for 2 s and the score screen for the next 5 s, so keys at 1 s and 4 s come
  // before any rally. Each must wait in the queue and then move the paddle by one step, from 50 to
  // 60.
  const std::vector<EarlyKeyCase> cases = {
      {"during the title", "wait 1\nkey Down\nwait 100\nkey Space\n"},
      {"during the score screen", "wait 4\nkey Down\nwait 100\nkey Space\n"},
  };
  for (const EarlyKeyCase& c : cases) {
    GameRecord game;
    RunRecorded(
        c.script, [] { PongGame(); },
        [&](const Screen& screen, double now) { Record(game, screen, now); });
    ASSERT_GE(game.first_rally_paddle_tops.size(), 2u) << c.name;
    // The first frame may show the paddle before it took the key.
    EXPECT_TRUE(game.first_rally_paddle_tops[0] == 50 || game.first_rally_paddle_tops[0] == 60)
        << c.name;
    // The paddle has to stay at 60 for the rest of the rally: a key that was not used up would
    // move it again.
    for (std::size_t i = 1; i < game.first_rally_paddle_tops.size(); ++i) {
      EXPECT_EQ(game.first_rally_paddle_tops[i], 60) << c.name << ", frame " << i + 1;
    }
  }
}

TEST(PongGameRun, KeysTypedTogetherAreTakenOneAFrame) {
  // Four Down arrows at once, early in the first rally (title 2 s, score
  // screen 5 s); a rally lasts at least the 16 frames to the computer's side.
  GameRecord game;
  RunRecorded(
      "wait 7.1\nkey Down\nkey Down\nkey Down\nkey Down\nwait 100\nkey Space\n", [] { PongGame(); },
      [&](const Screen& screen, double now) { Record(game, screen, now); });
  const std::vector<int>& tops = game.first_rally_paddle_tops;
  // Makes sure the rally gave enough screens for four separate steps to be seen.
  ASSERT_GE(tops.size(), 10u);
  std::vector<int> changes;
  for (std::size_t i = 1; i < tops.size(); ++i) {
    // Keeps the differences between neighbouring screens. Two keys taken in one frame would appear
    // as a single 20 instead of two tens.
    if (tops[i] != tops[i - 1]) changes.push_back(tops[i] - tops[i - 1]);
  }
  EXPECT_EQ(changes, (std::vector<int>{10, 10, 10, 10}));
  // Four steps of 10 down from 50, with no further movement once the queue is empty.
  EXPECT_EQ(tops.back(), 90);
}

}  // namespace
}  // namespace duvo::pong
