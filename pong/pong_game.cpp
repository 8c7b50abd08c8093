#include "pong/pong_game.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "pong/pong_frame.h"
#include "pong/pong_rules.h"

namespace duvo {
namespace {

constexpr int kTextColour = 15;
constexpr double kTitleSeconds = 2;
constexpr double kScoreSeconds = 5;

void ShowTitle() {
  ShowSoftKeyLine(false);
  SetScreenMode(13);
  ClearScreen();
  MoveCursor(8, 12);
  SetColors(kTextColour);
  WriteText("Duvo Emulator Pong Game");
  WaitSeconds(kTitleSeconds);
}

void ShowScores(const pong::Scores& scores) {
  ClearScreen();
  WriteText("Scores:");
  WriteText("");
  WriteText("You have: ", End::None);
  WriteNumber(scores.player);
  WriteText(" wins.");
  WriteText("The computer has: ", End::None);
  WriteNumber(scores.computer);
  WriteText(" wins.");
  WriteText("");
  WriteText("First to five wins!");
  WaitSeconds(kScoreSeconds);
}

void PlayPoint(pong::Scores& scores) {
  SeedRandom(SecondsSinceMidnight());
  pong::Rally rally = pong::Serve(RandomNumber());
  ClearScreen();
  while (!pong::RallyOver(rally)) pong::RunFrame(rally, scores);
  if (rally.ball_x == pong::kPlayerMissedX) {
    ++scores.computer;
  } else {
    ++scores.player;
  }
}

void ShowEnd(const pong::Scores& scores) {
  ClearScreen();
  if (scores.computer == pong::kWinningScore) {
    WriteText("Duvo Emulator Wins Again...");
    WriteText("easily.");
  } else {
    WriteText("You won, but the emulator will");
    WriteText("get you next time!");
  }
  // Any key ends it and is used up. (PollKey itself pauses when no key waits;
  // a wait for a new press between polls could miss a key taken in that pause.)
  while (PollKey().empty()) {
  }
}

}  // namespace

void PongGame() {
  ShowTitle();
  pong::Scores scores;
  while (scores.player < pong::kWinningScore && scores.computer < pong::kWinningScore) {
    ShowScores(scores);
    PlayPoint(scores);
  }
  ShowEnd(scores);
  SetScreenMode(12);
  SetColors(kTextColour);
  SetScreenMode(9);
  ShowSoftKeyLine(true);
}

}  // namespace duvo
