/*
 * Checks the rules of Pong with no screen or keyboard: decoding a key, the serve, the paddle step,
 * the bounce, and whole frames. Most tests set up a Rally by hand, run one rule or PlayFrame on
 * it, and compare the result with a table. PlayFrame changes the Rally in place and returns which
 * paddles changed. It takes its random numbers from a callable, so a test can fix the draw or
 * count how often one is made. The last test plays whole points from a seeded generator and checks
 * the limits after each frame.
 */
#include "pong/pong_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace duvo::pong {
namespace {

// The length 2 is needed: built from the literal alone, the string would stop at the leading zero
// byte and be empty.
const std::string kUpArrow("\0H", 2);
const std::string kDownArrow("\0P", 2);

struct KeyCase {
  std::string key;
  PaddleKey expected;
};

// An arrow is exactly two bytes, a zero and then its letter. A plain "H", a lone zero byte, or
// another first byte must all give None, so typed letters do not move the paddle.
TEST(PongKeys, OnlyTheArrowsMoveThePaddle) {
  const std::vector<KeyCase> cases = {
      {kUpArrow, PaddleKey::Up},
      {kDownArrow, PaddleKey::Down},
      {"H", PaddleKey::None},
      {"P", PaddleKey::None},
      {"", PaddleKey::None},
      {std::string("\0K", 2), PaddleKey::None},
      {std::string(1, '\0'), PaddleKey::None},
      {"\x01H", PaddleKey::None},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(PaddleKeyFrom(c.key), c.expected) << "key of " << c.key.size() << " bytes";
  }
}

TEST(PongServe, GoesTowardTheComputerFromTheCentre) {
  // The draw is split at 0.5: below it the serve goes up, from it on down. 0.99999994f is the
  // largest float below 1, so the top of the range is covered too.
  for (float r : {0.0f, 0.25f, 0.4999999f}) {
    const Rally rally = Serve(r);
    EXPECT_EQ(rally.direction, kUpRight) << r;
  }
  for (float r : {0.5f, 0.75f, 0.99999994f}) {
    const Rally rally = Serve(r);
    EXPECT_EQ(rally.direction, kDownRight) << r;
  }
  const Rally rally = Serve(0.3f);
  EXPECT_EQ(rally.ball_x, 160);
  EXPECT_EQ(rally.ball_y, 110);
  EXPECT_EQ(rally.player_paddle_y, 50);
  EXPECT_EQ(rally.computer_paddle_y, 50);
}

struct PaddleCase {
  int paddle_y;
  PaddleKey key;
  int expected_step;
};

// The step is a signed change in y, not the new place: Down at 140 gives 10, which reaches 150,
// and there Down gives 0.
TEST(PongPlayerPaddle, StopsAtTheTopAndTheBottom) {
  const std::vector<PaddleCase> cases = {
      {0, PaddleKey::Up, 0},     {10, PaddleKey::Up, -10},   {150, PaddleKey::Up, -10},
      {150, PaddleKey::Down, 0}, {140, PaddleKey::Down, 10}, {0, PaddleKey::Down, 10},
      {50, PaddleKey::None, 0},
  };
  for (const PaddleCase& c : cases) {
    EXPECT_EQ(PlayerPaddleStep(c.paddle_y, c.key), c.expected_step)
        << "paddle at " << c.paddle_y << ", key " << static_cast<int>(c.key);
  }
}

TEST(PongPlayerPaddle, APaddleAtItsLimitIsNotErased) {
  Rally rally;
  rally.player_paddle_y = 0;
  // The flag tells whether the paddle changed place, not whether a key was down: Up at 0 is a step
  // of 0.
  const FrameChanges at_top = PlayFrame(rally, PaddleKey::Up, [] { return 0.0f; });
  EXPECT_FALSE(at_top.player_paddle_moved);
  EXPECT_EQ(rally.player_paddle_y, 0);

  rally.player_paddle_y = 150;
  const FrameChanges at_bottom = PlayFrame(rally, PaddleKey::Down, [] { return 0.0f; });
  EXPECT_FALSE(at_bottom.player_paddle_moved);
  EXPECT_EQ(rally.player_paddle_y, 150);

  // The counterpart of the two cases above: from 150 the same key has room, so the flag must be
  // set and y goes to 140.
  const FrameChanges moving = PlayFrame(rally, PaddleKey::Up, [] { return 0.0f; });
  EXPECT_TRUE(moving.player_paddle_moved);
  EXPECT_EQ(rally.player_paddle_y, 140);
}

// expected_bounces counts wall and paddle turns separately, so a corner ball that meets both has
// 2.
struct BounceCase {
  const char* name;
  int ball_x, ball_y, direction, player_paddle_y, computer_paddle_y;
  int expected_direction, expected_bounces;
};

// At (10, 0) going up-left, the wall turns the ball down-left and a paddle at 0 then turns it
// down-right. In the bottom corners only the wall counts, even with the paddle covering the row
// (190 - 150 = 40). The two paddles also differ in reach: 50 below its top the user's misses,
// while the computer's still returns the ball and misses at 60.
TEST(PongBounce, GroupsInOrderWallBeforePaddle) {
  const std::vector<BounceCase> cases = {
      {"top-left corner, paddle at 0: wall then paddle", 10, 0, kUpLeft, 0, 50, kDownRight, 2},
      {"top-left corner, paddle away: wall only", 10, 0, kUpLeft, 50, 50, kDownLeft, 1},
      {"bottom-left corner, paddle at 150: wall only", 10, 190, kDownLeft, 150, 50, kUpLeft, 1},
      {"top-right corner, paddle at 0: wall then paddle", 300, 0, kUpRight, 50, 0, kDownLeft, 2},
      {"bottom-right corner, paddle covering: wall only", 300, 190, kDownRight, 50, 150, kUpRight,
       1},
      {"user's paddle, top row", 10, 50, kUpLeft, 50, 50, kUpRight, 1},
      {"user's paddle, 40 below its top", 10, 90, kDownLeft, 50, 50, kDownRight, 1},
      {"user's paddle, exactly 50 below its top: missed", 10, 100, kUpLeft, 50, 50, kUpLeft, 0},
      {"user's paddle, exactly 50 below its top, going down", 10, 100, kDownLeft, 50, 50, kDownLeft,
       0},
      {"user's paddle, 10 above its top: missed", 10, 40, kDownLeft, 50, 50, kDownLeft, 0},
      {"computer's paddle, exactly 50 below its top: returned", 300, 100, kUpRight, 50, 50, kUpLeft,
       1},
      {"computer's paddle, exactly 50 below its top, going down", 300, 100, kDownRight, 50, 50,
       kDownLeft, 1},
      {"computer's paddle, 60 below its top: missed", 300, 110, kDownRight, 50, 50, kDownRight, 0},
      {"computer's paddle, 10 above its top: missed", 300, 40, kUpRight, 50, 50, kUpRight, 0},
      {"the user's column, ball going right", 10, 60, kUpRight, 50, 50, kUpRight, 0},
      {"the computer's column, ball going left", 300, 60, kUpLeft, 50, 50, kUpLeft, 0},
      {"mid-court", 160, 110, kDownRight, 50, 50, kDownRight, 0},
      {"top wall mid-court", 160, 0, kUpRight, 50, 50, kDownRight, 1},
      {"bottom wall mid-court", 160, 190, kDownLeft, 50, 50, kUpLeft, 1},
  };
  for (const BounceCase& c : cases) {
    Rally rally;
    rally.ball_x = c.ball_x;
    rally.ball_y = c.ball_y;
    rally.direction = c.direction;
    rally.player_paddle_y = c.player_paddle_y;
    rally.computer_paddle_y = c.computer_paddle_y;
    const Bounces result = Bounce(rally);
    EXPECT_EQ(result.direction, c.expected_direction) << c.name;
    EXPECT_EQ(result.count, c.expected_bounces) << c.name;
  }
}

// Frames with no key in which the computer's paddle stays put (draw 13).
Rally PlayFramesUntilOver(Rally rally, int max_frames, int& frames) {
  // The check comes before each frame, so a rally that is already over gives 0 frames. max_frames
  // keeps a ball that is returned forever from hanging the test.
  for (frames = 0; frames < max_frames && !RallyOver(rally); ++frames) {
    // 0.95 * 14 = 13.3, whose whole part is the 13 that holds the paddle still.
    PlayFrame(rally, PaddleKey::None, [] { return 0.95f; });
  }
  return rally;
}

// At a bottom corner the ball is out two frames later; at a top corner,
// with the paddle there, it comes back.
TEST(PongBounce, CornerBallsLeaveOrComeBack) {
  struct LeavingCase {
    const char* name;
    Rally rally;
    int expected_x;
  };
  // Bottom left, traced: the first frame turns the ball up-left and moves it from (10, 190) to (0,
  // 180), the second to (-10, 170), where the rally is over. On the right x goes 300, 310, 320.
  const std::vector<LeavingCase> leaving = {
      {"bottom left",
       {.ball_x = 10, .ball_y = 190, .direction = kDownLeft, .player_paddle_y = 150},
       kPlayerMissedX},
      {"bottom right",
       {.ball_x = 300, .ball_y = 190, .direction = kDownRight, .computer_paddle_y = 150},
       kComputerMissedX},
  };
  for (const LeavingCase& c : leaving) {
    int frames = 0;
    const Rally out = PlayFramesUntilOver(c.rally, 10, frames);
    EXPECT_EQ(frames, 2) << c.name;
    EXPECT_EQ(out.ball_x, c.expected_x) << c.name;
  }

  struct ReturningCase {
    const char* name;
    Rally rally;
    int expected_direction, expected_x, expected_y;
  };
  // One frame both bounces and moves, in that order: from (10, 0) the ball is turned down-right
  // and is at (20, 10) when the frame ends.
  const std::vector<ReturningCase> returning = {
      {"top left",
       {.ball_x = 10, .ball_y = 0, .direction = kUpLeft, .player_paddle_y = 0},
       kDownRight,
       20,
       10},
      {"top right",
       {.ball_x = 300, .ball_y = 0, .direction = kUpRight, .computer_paddle_y = 0},
       kDownLeft,
       290,
       10},
  };
  for (const ReturningCase& c : returning) {
    Rally rally = c.rally;
    PlayFrame(rally, PaddleKey::None, [] { return 0.95f; });
    EXPECT_EQ(rally.direction, c.expected_direction) << c.name;
    EXPECT_EQ(rally.ball_x, c.expected_x) << c.name;
    EXPECT_EQ(rally.ball_y, c.expected_y) << c.name;
  }
}

struct ComputerCase {
  const char* name;
  int ball_y, direction, computer_paddle_y;
  float random_number;
  bool expected_erased;
  int expected_paddle_y;
  int expected_draws;
};

// The draw is scaled to 0 to 13: 12.5 / 14 gives 12 and lets the paddle follow, 13.5 / 14 gives 13
// and holds it. A paddle that is free to follow is reported as erased even when it stays put, as
// with the new row 60 inside 50 to 70. This is unlike the player's flag, which needs a real move.
TEST(PongComputerPaddle, FollowsTheBallsNewRowThirteenTimesInFourteen) {
  const std::vector<ComputerCase> cases = {
      // The ball's new y decides: 70 -> 80 lies below cy + 20 = 70.
      {"new row below the paddle's middle", 70, kDownRight, 50, 0.0f, true, 60, 1},
      {"new row above the paddle's top", 50, kUpRight, 50, 0.5f, true, 40, 1},
      {"new row within the paddle's top part", 50, kDownRight, 50, 0.9f, true, 50, 1},
      {"new row exactly 20 below the top", 60, kDownRight, 50, 0.9f, true, 50, 1},
      {"draw 12 still moves it", 70, kDownRight, 50, 12.5f / 14, true, 60, 1},
      {"draw 13 leaves it alone", 70, kDownRight, 50, 13.5f / 14, false, 50, 1},
      {"ball going toward the user: no draw", 70, kDownLeft, 50, 0.0f, false, 50, 0},
      {"ball going toward the user, upward", 70, kUpLeft, 150, 0.0f, false, 150, 0},
  };
  for (const ComputerCase& c : cases) {
    Rally rally;
    // Mid-court, and with rows well away from both walls, nothing bounces, so the direction in the
    // table is the one the paddle rule sees.
    rally.ball_x = 150;
    rally.ball_y = c.ball_y;
    rally.direction = c.direction;
    rally.computer_paddle_y = c.computer_paddle_y;
    int draws = 0;
    const FrameChanges changes = PlayFrame(rally, PaddleKey::None, [&] {
      ++draws;
      return c.random_number;
    });
    EXPECT_EQ(changes.computer_paddle_erased, c.expected_erased) << c.name;
    EXPECT_EQ(rally.computer_paddle_y, c.expected_paddle_y) << c.name;
    EXPECT_EQ(draws, c.expected_draws) << c.name;
  }
}

// The draw is made for the ball's direction after its bounce.
TEST(PongComputerPaddle, DecidesAfterTheBounceTurnsTheBall) {
  struct Case {
    const char* name;
    Rally rally;
    int expected_direction, expected_draws;
  };
  // The paddles keep Rally's default rows, which must cover row 60 for these bounces to happen.
  const std::vector<Case> cases = {
      {"bounced off the user's paddle toward the computer",
       {.ball_x = 10, .ball_y = 60, .direction = kUpLeft},
       kUpRight,
       1},
      {"returned by the computer's paddle toward the user",
       {.ball_x = 300, .ball_y = 60, .direction = kUpRight},
       kUpLeft,
       0},
  };
  for (const Case& c : cases) {
    // PlayFrame changes its Rally, so it works on a copy of the constant case.
    Rally rally = c.rally;
    int draws = 0;
    PlayFrame(rally, PaddleKey::None, [&] {
      ++draws;
      return 0.0f;
    });
    EXPECT_EQ(rally.direction, c.expected_direction) << c.name;
    EXPECT_EQ(draws, c.expected_draws) << c.name;
  }
}

// A small generator of its own, so the long run below is the same every time.
float NextTestRandom(std::uint32_t& state) {
  // Unsigned 32-bit arithmetic wraps around, which is defined behaviour and gives the same
  // sequence on every platform.
  state = state * 1664525u + 1013904223u;
  // Dropping 8 bits leaves 24, which a float holds exactly. The largest result is 16777215 /
  // 16777216, so 1.0 never comes out.
  return static_cast<float>(state >> 8) / 16777216.0f;
}

TEST(PongRally, ManyRalliesKeepEverythingInTheCourtAndEnd) {
  // One state feeds the serves, the keys and the computer's draws, so a change in how many draws a
  // frame makes shifts everything after it.
  std::uint32_t state = 12345;
  int user_points = 0, computer_points = 0;
  for (int point = 0; point < 300; ++point) {
    Rally rally = Serve(NextTestRandom(state));
    int frames = 0;
    while (!RallyOver(rally)) {
      const float key_draw = NextTestRandom(state);
      const PaddleKey key = key_draw < 0.3f   ? PaddleKey::Up
                            : key_draw < 0.6f ? PaddleKey::Down
                                              : PaddleKey::None;
      PlayFrame(rally, key, [&] { return NextTestRandom(state); });
      ASSERT_GE(rally.player_paddle_y, 0);
      ASSERT_LE(rally.player_paddle_y, 150);
      ASSERT_GE(rally.computer_paddle_y, 0);
      // The computer's paddle can go lower than the user's 150. It steps down only when the ball's
      // row is more than 20 below its top: at 160 row 190 still moves it to 170, but there 190 is
      // not below 190.
      ASSERT_LE(rally.computer_paddle_y, 170);
      ASSERT_GE(rally.ball_y, 0);
      ASSERT_LE(rally.ball_y, 190);
      ASSERT_GE(rally.ball_x, -10);
      ASSERT_LE(rally.ball_x, 320);
      // Steps of 10 from the serve at (160, 110) keep the ball on the grid where the walls' rows 0
      // and 190 and the paddles' columns 10 and 300 lie.
      ASSERT_EQ(rally.ball_x % 10, 0);
      ASSERT_EQ(rally.ball_y % 10, 0);
      // A failed ASSERT returns from the test, which is what ends the loop here; an EXPECT would
      // report and go on.
      ASSERT_LT(++frames, 100000) << "a rally that never ends";
    }
    (rally.ball_x == kPlayerMissedX ? computer_points : user_points)++;
  }
  // Both sides can win a point.
  EXPECT_GT(user_points, 0);
  EXPECT_GT(computer_points, 0);
}

}  // namespace
}  // namespace duvo::pong
