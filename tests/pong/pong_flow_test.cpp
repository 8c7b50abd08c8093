// The game started by its hidden word at the command prompt.
#include <gtest/gtest.h>

#include <string>

#include "shell/startup.h"
#include "tests/shell/shell_session.h"

namespace duvo::testing {
namespace {

TEST(PongFlow, TheHiddenWordStartsTheGameAndItsEndKeyBringsThePromptBack) {
  // The title for 2 s, the first score screen for 5 s; a game without keys
  // is over well within 100 s.
  const std::string script =
      "type q1v8ka\nkey Enter\nwait 1\ntext title.txt\nwait 2\n"
      "text scores.txt\nwait 100\ntext end.txt\nkey x\nwait 0.5\n"
      "text prompt.txt\n" +
      std::string(kQuitScript);
  const HeadlessRun run = RunSession(script);
  EXPECT_EQ(run.exit_status, 0);

  const auto title = run.rows("title.txt");
  EXPECT_EQ(RowOf(title, 8), Row("Duvo Emulator Pong Game", 12, 40));

  const auto scores = run.rows("scores.txt");
  const std::vector<std::string> expected = {"Scores:",
                                             "",
                                             "You have:  0  wins.",
                                             "The computer has:  0  wins.",
                                             "",
                                             "First to five wins!"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(RowOf(scores, static_cast<int>(i) + 1), Row(expected[i], 1, 40)) << "row " << i + 1;
  }

  const auto end = run.rows("end.txt");
  const bool computer_won = RowOf(end, 1) == Row("Duvo Emulator Wins Again...", 1, 40) &&
                            RowOf(end, 2) == Row("easily.", 1, 40);
  const bool user_won = RowOf(end, 1) == Row("You won, but the emulator will", 1, 40) &&
                        RowOf(end, 2) == Row("get you next time!", 1, 40);
  EXPECT_TRUE(computer_won || user_won) << RowOf(end, 1) << "\n" << RowOf(end, 2);

  const auto prompt = run.rows("prompt.txt");
  EXPECT_EQ(RowOf(prompt, 2), Row(" u  Username: Tester"));
  // The end screen's key was used up: it does not stand at the prompt.
  EXPECT_EQ(RowOf(prompt, 3), Row(" v    Duvo >"));
}

}  // namespace
}  // namespace duvo::testing
