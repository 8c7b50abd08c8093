// What the game draws: the court, the paddles, the ball and the score
// figures, all in white, erased by drawing them again in black.
#pragma once

#include <array>

#include "platform/graphics.h"

namespace duvo::pong {

struct Stroke {
  int x1, y1, x2, y2;
  LineKind kind;
};

inline constexpr int kWhite = 15;
inline constexpr int kBlack = 0;

inline constexpr Stroke kCourtBorder{0, 0, 319, 199, LineKind::BoxOutline};
inline constexpr Stroke kCentreLine{160, 0, 160, 200, LineKind::Line};

constexpr Stroke PlayerPaddle(int paddle_y) {
  return {0, paddle_y, 10, paddle_y + 50, LineKind::FilledBox};
}
// Drawn to column 320, which lies off the screen; erased to 319, the same
// visible pixels.
constexpr Stroke ComputerPaddle(int paddle_y) {
  return {310, paddle_y, 320, paddle_y + 50, LineKind::FilledBox};
}
constexpr Stroke ComputerPaddleEraser(int paddle_y) {
  return {310, paddle_y, 319, paddle_y + 50, LineKind::FilledBox};
}
constexpr Stroke Ball(int x, int y) {
  return {x, y, x + 10, y + 10, LineKind::FilledBox};
}

// The user's figures for the scores 0 to 4; the computer's stand 100 pixels
// further right.
struct ScoreFigure {
  int stroke_count;
  std::array<Stroke, 4> strokes;
};

inline constexpr int kComputerFigureShift = 100;

inline constexpr std::array<ScoreFigure, 5> kScoreFigures{{
    {1, {{{80, 50, 120, 150, LineKind::BoxOutline}}}},
    {3,
     {{{100, 50, 100, 150, LineKind::Line},
       {90, 150, 110, 150, LineKind::Line},
       {100, 50, 90, 60, LineKind::Line}}}},
    {3,
     {{{80, 50, 120, 100, LineKind::Line},
       {120, 100, 80, 150, LineKind::Line},
       {80, 150, 120, 150, LineKind::Line}}}},
    {4,
     {{{80, 50, 120, 75, LineKind::Line},
       {120, 75, 80, 100, LineKind::Line},
       {80, 100, 120, 125, LineKind::Line},
       {120, 125, 80, 150, LineKind::Line}}}},
    {3,
     {{{80, 50, 80, 100, LineKind::Line},
       {80, 100, 120, 100, LineKind::Line},
       {120, 50, 120, 150, LineKind::Line}}}},
}};

}  // namespace duvo::pong
