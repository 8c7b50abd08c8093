// What the game draws: the court, the paddles, the ball and the score
// figures, all in white, erased by drawing them again in black.
#pragma once

#include <array>

namespace duvo::pong {

enum Kind : int { kLine = 0, kBoxOutline = 1, kFilledBox = 2 };

struct Stroke {
  int x1, y1, x2, y2;
  Kind kind;
};

inline constexpr int kWhite = 15;
inline constexpr int kBlack = 0;

inline constexpr Stroke kCourtBorder{0, 0, 319, 199, kBoxOutline};
inline constexpr Stroke kCentreLine{160, 0, 160, 200, kLine};

constexpr Stroke PlayerPaddle(int paddle_y) {
  return {0, paddle_y, 10, paddle_y + 50, kFilledBox};
}
// Drawn to column 320, which lies off the screen; erased to 319, the same
// visible pixels.
constexpr Stroke ComputerPaddle(int paddle_y) {
  return {310, paddle_y, 320, paddle_y + 50, kFilledBox};
}
constexpr Stroke ComputerPaddleEraser(int paddle_y) {
  return {310, paddle_y, 319, paddle_y + 50, kFilledBox};
}
constexpr Stroke Ball(int x, int y) {
  return {x, y, x + 10, y + 10, kFilledBox};
}

// The user's figures for the scores 0 to 4; the computer's stand 100 pixels
// further right.
struct ScoreFigure {
  int stroke_count;
  std::array<Stroke, 4> strokes;
};

inline constexpr int kComputerFigureShift = 100;

inline constexpr std::array<ScoreFigure, 5> kScoreFigures{{
    {1, {{{80, 50, 120, 150, kBoxOutline}}}},
    {3, {{{100, 50, 100, 150, kLine}, {90, 150, 110, 150, kLine}, {100, 50, 90, 60, kLine}}}},
    {3, {{{80, 50, 120, 100, kLine}, {120, 100, 80, 150, kLine}, {80, 150, 120, 150, kLine}}}},
    {4,
     {{{80, 50, 120, 75, kLine},
       {120, 75, 80, 100, kLine},
       {80, 100, 120, 125, kLine},
       {120, 125, 80, 150, kLine}}}},
    {3, {{{80, 50, 80, 100, kLine}, {80, 100, 120, 100, kLine}, {120, 50, 120, 150, kLine}}}},
}};

}  // namespace duvo::pong
