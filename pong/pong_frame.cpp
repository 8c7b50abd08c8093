#include "pong/pong_frame.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "pong/pong_figures.h"

namespace duvo::pong {
namespace {

constexpr double kFrameTicks = 1;
constexpr double kBounceHz = 300;
constexpr double kBounceTicks = 1;

void Draw(const Stroke& stroke, int colour) {
  DrawLine(stroke.x1, stroke.y1, stroke.x2, stroke.y2, colour, stroke.kind);
}

void DrawScoreFigure(int score, int shift) {
  const ScoreFigure& figure = kScoreFigures[static_cast<std::size_t>(score)];
  for (int i = 0; i < figure.stroke_count; ++i) {
    Stroke stroke = figure.strokes[static_cast<std::size_t>(i)];
    stroke.x1 += shift;
    stroke.x2 += shift;
    Draw(stroke, kWhite);
  }
}

}  // namespace

void RunFrame(Rally& rally, const Scores& scores) {
  // Everything is drawn again each frame, mending what the erasing cut.
  DrawScoreFigure(scores.player, 0);
  DrawScoreFigure(scores.computer, kComputerFigureShift);
  Draw(kCourtBorder, kWhite);
  Draw(kCentreLine, kWhite);
  Draw(PlayerPaddle(rally.player_paddle_y), kWhite);
  Draw(ComputerPaddle(rally.computer_paddle_y), kWhite);
  Draw(Ball(rally.ball_x, rally.ball_y), kWhite);
  PlayTone(0, kFrameTicks);

  const PaddleKey key = PaddleKeyFrom(PollKey());
  const Rally before = rally;
  const FrameChanges changes = PlayFrame(rally, key, [] { return RandomNumber(); });

  if (changes.player_paddle_moved) Draw(PlayerPaddle(before.player_paddle_y), kBlack);
  Draw(Ball(before.ball_x, before.ball_y), kBlack);
  for (int i = 0; i < changes.bounces; ++i) PlayTone(kBounceHz, kBounceTicks);
  if (changes.computer_paddle_erased) {
    Draw(ComputerPaddleEraser(before.computer_paddle_y), kBlack);
  }
}

}  // namespace duvo::pong
