// The game's rules, apart from the drawing: how one frame changes the ball,
// the paddles and the direction, given the key and the random draw.
#pragma once

#include <functional>
#include <string_view>

namespace duvo::pong {

// The ball's diagonal motions; one step of 10 pixels on each axis per frame.
enum Direction : int {
  kUpLeft = 1,
  kUpRight = 2,
  kDownLeft = 3,
  kDownRight = 4,
};

inline constexpr int kWinningScore = 5;
inline constexpr int kStep = 10;
inline constexpr int kServeX = 160, kServeY = 110;
inline constexpr int kServePaddleY = 50;
inline constexpr int kPlayerPaddleTop = 0, kPlayerPaddleBottom = 150;
inline constexpr int kPaddleHeight = 50;
inline constexpr int kTopWall = 0, kBottomWall = 190;  // the ball's top row at the walls
inline constexpr int kPlayerReturnX = 10, kComputerReturnX = 300;
inline constexpr int kPlayerMissedX = -10, kComputerMissedX = 320;
inline constexpr int kComputerDraws = 14;  // draws 0..13; 13 leaves the paddle alone

struct Rally {
  int ball_x = kServeX, ball_y = kServeY;
  int direction = kUpRight;
  int player_paddle_y = kServePaddleY;
  int computer_paddle_y = kServePaddleY;
};

enum class PaddleKey { None, Up, Down };

// The Up arrow is character 0 and "H", the Down arrow character 0 and "P";
// the plain letters are other keys.
PaddleKey PaddleKeyFrom(std::string_view key);

// The serve: d = floor(2r) gives up and right for 0, down and right for 1.
Rally Serve(float random_number);

// How the user's paddle moves for this key: -10, +10 or 0 (at its limits).
int PlayerPaddleStep(int paddle_y, PaddleKey key);

// The four bounce groups in order, each on the direction the ones before it
// left; in a group the wall before the paddle. Counts the bounces.
struct Bounces {
  int direction = kUpRight;
  int count = 0;
};
Bounces Bounce(const Rally& rally);

// How the computer's paddle moves toward the ball's new y: -10, +10 or 0.
int ComputerPaddleStep(int ball_y, int paddle_y);

// What one frame did, for the drawing: which figures to erase where.
struct FrameChanges {
  bool player_paddle_moved = false;
  int bounces = 0;
  bool computer_paddle_erased = false;  // erased and drawn again even when it stays
};

// One frame's state change after the key was polled: the user's paddle, the
// bounces, the ball's step, the computer's paddle. next_random is called
// only when the ball goes toward the computer.
FrameChanges PlayFrame(Rally& rally, PaddleKey key, const std::function<float()>& next_random);

// The rally ends when the ball has left past a paddle.
constexpr bool RallyOver(const Rally& rally) {
  return rally.ball_x == kPlayerMissedX || rally.ball_x == kComputerMissedX;
}

}  // namespace duvo::pong
