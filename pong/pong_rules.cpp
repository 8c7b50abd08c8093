#include "pong/pong_rules.h"

#include <array>
#include <cmath>

namespace duvo::pong {
namespace {

enum class Paddle { Player, Computer };

struct BounceGroup {
  int direction;  // the group applies to this direction
  int wall_y;     // the ball's y at its wall
  int after_wall;
  int paddle_x;  // the ball's x in front of the paddle
  Paddle paddle;
  int after_paddle;
};

constexpr std::array<BounceGroup, 4> kBounceGroups{{
    {kUpLeft, kTopWall, kDownLeft, kPlayerReturnX, Paddle::Player, kUpRight},
    {kUpRight, kTopWall, kDownRight, kComputerReturnX, Paddle::Computer, kUpLeft},
    {kDownLeft, kBottomWall, kUpLeft, kPlayerReturnX, Paddle::Player, kDownRight},
    {kDownRight, kBottomWall, kUpRight, kComputerReturnX, Paddle::Computer, kDownLeft},
}};

// The user's paddle takes the ball's top row from py to py + 49, the
// computer's from cy to cy + 50.
bool PaddleCovers(const Rally& rally, Paddle paddle) {
  if (paddle == Paddle::Player) {
    return rally.player_paddle_y <= rally.ball_y &&
           rally.ball_y < rally.player_paddle_y + kPaddleHeight;
  }
  return rally.computer_paddle_y <= rally.ball_y &&
         rally.ball_y <= rally.computer_paddle_y + kPaddleHeight;
}

constexpr int StepX(int direction) {
  return direction == kUpLeft || direction == kDownLeft ? -kStep : kStep;
}
constexpr int StepY(int direction) {
  return direction == kUpLeft || direction == kUpRight ? -kStep : kStep;
}

}  // namespace

PaddleKey PaddleKeyFrom(std::string_view key) {
  if (key.size() != 2 || key[0] != '\0') return PaddleKey::None;
  if (key[1] == 'H') return PaddleKey::Up;
  if (key[1] == 'P') return PaddleKey::Down;
  return PaddleKey::None;
}

Rally Serve(float random_number) {
  Rally rally;
  const int draw = static_cast<int>(std::floor(2 * random_number));
  rally.direction = draw == 0 ? kUpRight : kDownRight;
  return rally;
}

int PlayerPaddleStep(int paddle_y, PaddleKey key) {
  if (key == PaddleKey::Up && paddle_y > kPlayerPaddleTop) return -kStep;
  if (key == PaddleKey::Down && paddle_y < kPlayerPaddleBottom) return kStep;
  return 0;
}

Bounces Bounce(const Rally& rally) {
  Bounces result{rally.direction, 0};
  for (const BounceGroup& group : kBounceGroups) {
    if (result.direction != group.direction) continue;
    if (rally.ball_y == group.wall_y) {
      result.direction = group.after_wall;
      ++result.count;
    } else if (rally.ball_x == group.paddle_x && PaddleCovers(rally, group.paddle)) {
      result.direction = group.after_paddle;
      ++result.count;
    }
  }
  return result;
}

int ComputerPaddleStep(int ball_y, int paddle_y) {
  if (ball_y > paddle_y + 20) return kStep;
  if (ball_y < paddle_y) return -kStep;
  return 0;
}

FrameChanges PlayFrame(Rally& rally, PaddleKey key, const std::function<float()>& next_random) {
  FrameChanges changes;
  const int paddle_step = PlayerPaddleStep(rally.player_paddle_y, key);
  changes.player_paddle_moved = paddle_step != 0;
  rally.player_paddle_y += paddle_step;

  const Bounces bounces = Bounce(rally);
  rally.direction = bounces.direction;
  changes.bounces = bounces.count;

  rally.ball_x += StepX(rally.direction);
  rally.ball_y += StepY(rally.direction);

  if (rally.direction == kUpRight || rally.direction == kDownRight) {
    const int draw = static_cast<int>(std::floor(kComputerDraws * next_random()));
    if (draw < kComputerDraws - 1) {
      changes.computer_paddle_erased = true;
      rally.computer_paddle_y += ComputerPaddleStep(rally.ball_y, rally.computer_paddle_y);
    }
  }
  return changes;
}

}  // namespace duvo::pong
