/*
 * Ends a session in two ways, by typing Quit and by F10, and checks that both show the same
 * farewell screen and exit with status 0 after a key. The text is read from a dump made while the
 * screen waits, the colours from the screen left after the run.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/internal/screen.h"
#include "shell/shell_data.h"
#include "tests/shell/shell_session.h"

namespace duvo::testing {
namespace {

class FarewellTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FarewellTest, ShowsTheTextScreenAndEndsWithStatusZeroAfterAKey) {
  const auto run = RunSession(std::string(GetParam()) + "wait 0.5\ntext bye.txt\nkey Space\n");
  EXPECT_EQ(run.exit_status, 0);
  const auto dump = run.rows("bye.txt");
  ASSERT_EQ(dump.size(), 25u);
  EXPECT_EQ(RowOf(dump, 1), Row("Duvo - 0.29"));
  // Rows 2-6: 36 columns of block letters D, U, V, O, each made of itself.
  const std::string word = "DUVO";
  for (int row = 2; row <= 6; ++row) {
    const auto& line = RowOf(dump, row);
    ASSERT_EQ(line.size(), 80u);
    EXPECT_EQ(line.substr(36), std::string(44, ' ')) << "row " << row;
    // Each letter is 9 columns wide, so column / 9 picks the letter: column 17 belongs to U,
    // column 18 to V.
    for (std::size_t column = 0; column < 36; ++column) {
      if (line[column] != ' ') {
        EXPECT_EQ(line[column], word[column / 9]) << "row " << row;
      }
    }
  }
  for (std::size_t letter = 0; letter < word.size(); ++letter) {
    int strokes = 0;
    for (int row = 2; row <= 6; ++row) {
      for (char c : RowOf(dump, row).substr(letter * 9, 9)) strokes += c == word[letter];
    }
    // The loop above also accepts blanks, so an empty block would pass without this count.
    EXPECT_GE(strokes, 10) << "letter " << word[letter] << " is drawn";
  }
  EXPECT_EQ(RowOf(dump, 7), Row("Programmed by Ka-V3nd."));
  EXPECT_EQ(RowOf(dump, 8), Row(kMakerEmail));
  EXPECT_EQ(RowOf(dump, 25), Row("")) << "no soft-key line";

  const auto& screen = CurrentScreen();
  EXPECT_EQ(screen.mode, 0);
  EXPECT_EQ(screen.cell(1, 1).foreground, 7);
  EXPECT_EQ(screen.cell(2, 1).foreground, 12);
  EXPECT_EQ(screen.cell(7, 1).foreground, 7);
}

// The names go by index and must stay in the order of the values.
INSTANTIATE_TEST_SUITE_P(Farewell, FarewellTest,
                         ::testing::Values("type Quit\nkey Enter\n", "key F10\n"),
                         [](const auto& info) { return info.index == 0 ? "TypedQuit" : "F10"; });

}  // namespace
}  // namespace duvo::testing
