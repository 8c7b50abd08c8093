#include <gtest/gtest.h>

#include <string>

#include "tests/shell/shell_session.h"

namespace duvo::testing {
namespace {

const std::string kHelpTitle = Row("< ---------------  H E L P -------------------- >", 2);
const std::string kInfoTitle = Row("< -------------- MSX1 - Info ------------------ >", 2);
const std::string kDirTitle = Row("This are directory listing in Duvo DIR", 2);
const std::string kFarewellTitle = Row("Duvo - 0.29");
const std::string kHeaderNameRow = Row(" u  Username: Tester");

enum class Outcome { Nothing, HelpPanel, Farewell };

struct WordCase {
  const char* label;
  std::string keys;  // script lines that type the command line, Enter included
  Outcome outcome;
};
void PrintTo(const WordCase& value, std::ostream* out) {
  *out << value.label;
}

class CommandWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(CommandWordTest, OnlyTheTableSpellingsMatch) {
  const auto& word = GetParam();
  const auto run = RunSession(word.keys + "wait 0.5\ntext after.txt\n" + std::string(kQuitScript));
  EXPECT_EQ(run.exit_status, 0);
  const auto after = run.rows("after.txt");
  switch (word.outcome) {
    case Outcome::Nothing:
      EXPECT_EQ(RowOf(after, 2), kHeaderNameRow);
      EXPECT_EQ(RowOf(after, 8), Row(""));
      EXPECT_EQ(RowOf(after, 9), Row(""));
      break;
    case Outcome::HelpPanel:
      EXPECT_EQ(RowOf(after, 8), kHelpTitle);
      break;
    case Outcome::Farewell:
      EXPECT_EQ(RowOf(after, 1), kFarewellTitle);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PromptLoop, CommandWordTest,
    ::testing::Values(
        WordCase{"Help", "type Help\nkey Enter\n", Outcome::HelpPanel},
        WordCase{"HELP", "type HELP\nkey Enter\n", Outcome::HelpPanel},
        WordCase{"BlanksAroundHelp", "key Space\ntype Help\nkey Space\nkey Enter\n",
                 Outcome::HelpPanel},
        WordCase{"QuotedHelp", "type \"Help\"\nkey Enter\n", Outcome::HelpPanel},
        WordCase{"LowerCaseHelp", "type help\nkey Enter\n", Outcome::Nothing},
        WordCase{"LowerCaseDir", "type dir\nkey Enter\n", Outcome::Nothing},
        WordCase{"LowerCaseQuit", "type quit\nkey Enter\n", Outcome::Nothing},
        WordCase{"CapitalisedExit", "type Exit\nkey Enter\n", Outcome::Nothing},
        WordCase{"HelpThenAWord", "type Help\nkey Space\ntype me\nkey Enter\n", Outcome::Nothing},
        WordCase{"HiddenWordInCapitals", "type Q1V8KA\nkey Enter\n", Outcome::Nothing},
        WordCase{"EmptyLine", "key Enter\n", Outcome::Nothing},
        WordCase{"Cls", "type CLS\nkey Enter\n", Outcome::Nothing},
        WordCase{"BlinkKey", "key F6\n", Outcome::Nothing},
        WordCase{"F11TypesNothing", "key F11\n", Outcome::Nothing},
        WordCase{"Quit", "type Quit\nkey Enter\n", Outcome::Farewell},
        WordCase{"QUIT", "type QUIT\nkey Enter\n", Outcome::Farewell},
        WordCase{"exit", "type exit\nkey Enter\n", Outcome::Farewell},
        WordCase{"EXIT", "type EXIT\nkey Enter\n", Outcome::Farewell},
        WordCase{"F10", "key F10\n", Outcome::Farewell}),
    [](const auto& info) { return std::string(info.param.label); });

struct HandOverCase {
  const char* label;
  std::string closing_key;
  std::string then;  // typed after the key, if anything
  int row;
  std::string expected;
};
void PrintTo(const HandOverCase& value, std::ostream* out) {
  *out << value.label;
}

class ClosingKeyTest : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(ClosingKeyTest, StaysInTheBufferForTheNextPrompt) {
  const auto& hand_over = GetParam();
  const auto run =
      RunSession("key F1\nwait 0.5\nkey " + hand_over.closing_key + "\nwait 0.5\n" +
                 hand_over.then + "wait 0.5\ntext after.txt\n" + std::string(kQuitScript));
  EXPECT_EQ(run.exit_status, 0);
  const auto after = run.rows("after.txt");
  EXPECT_EQ(RowOf(after, 2), kHeaderNameRow);
  EXPECT_EQ(RowOf(after, hand_over.row), hand_over.expected);
}

INSTANTIATE_TEST_SUITE_P(
    PromptLoop, ClosingKeyTest,
    ::testing::Values(
        // The listing runs at once, with nothing typed.
        HandOverCase{"F2RunsTheListing", "F2", "", 9, kDirTitle},
        // An empty line: the prompt simply comes back.
        HandOverCase{"EnterBringsThePromptBack", "Enter", "", 8, Row("")},
        // The letter starts the next command line.
        HandOverCase{"LetterStartsTheNextLine", "I", "type nfo\nkey Enter\n", 8, kInfoTitle},
        // Nothing is left, so what is typed next is the whole line.
        HandOverCase{"ShiftLeavesNothing", "Shift", "type Info\nkey Enter\n", 8, kInfoTitle}),
    [](const auto& info) { return std::string(info.param.label); });

// Blink shows the cleared screen before the header frame comes back, and
// what is typed meanwhile reaches the next prompt.
TEST(PromptLoop, BlinkShowsTheClearedScreenAndKeepsTheKeysTypedMeanwhile) {
  for (const std::string blink : {"type Blink\nkey Enter\n", "type CLS\nkey Enter\n", "key F6\n"}) {
    SCOPED_TRACE(blink);
    const auto run = RunSession(blink +
                                "wait 0.02\ntext cleared.txt\ntype Help\nkey Enter\n"
                                "wait 0.5\ntext after.txt\n" +
                                std::string(kQuitScript));
    EXPECT_EQ(run.exit_status, 0);
    const auto cleared = run.rows("cleared.txt");
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowOf(cleared, row), Row("")) << row;
    EXPECT_NE(RowOf(cleared, 25), Row("")) << "the soft-key line stays";
    EXPECT_EQ(RowOf(run.rows("after.txt"), 8), kHelpTitle);
  }
}

TEST(PromptLoop, ShiftClosesThePanelAndThePromptWaits) {
  const auto run = RunSession("key F1\nwait 0.5\nkey Shift\nwait 0.5\ntext after.txt\n" +
                              std::string(kQuitScript));
  EXPECT_EQ(run.exit_status, 0);
  const auto after = run.rows("after.txt");
  EXPECT_EQ(RowOf(after, 2), kHeaderNameRow);
  EXPECT_EQ(RowOf(after, 8), Row(""));
}

TEST(PromptLoop, StartLeadsToTheBasicScreenAndBackToThePrompt) {
  const auto run = RunSession(
      "key F4\nwait 0.5\ntext panel.txt\nkey Enter\nwait 5\ntext basic.txt\n"
      "type Quit\nkey Enter\nwait 0.5\ntext back.txt\n" +
      std::string(kQuitScript));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(RowOf(run.rows("panel.txt"), 12),
            Row("<    Press Any Key to Start...                  >", 2));
  EXPECT_NE(FindRow(run.rows("basic.txt"), "MSX BASIC VERSION 1.0"), 0);
  const auto back = run.rows("back.txt");
  EXPECT_EQ(RowOf(back, 2), kHeaderNameRow);
  EXPECT_EQ(RowOf(back, 8), Row(""));
}

TEST(PromptLoop, HiddenWordStartsTheGame) {
  // The game's screen is 320x200 with 40 text columns.
  const auto run = RunSession("type q1v8ka\nkey Enter\nwait 0.5\ntext game.txt\n");
  EXPECT_EQ(RowOf(run.rows("game.txt"), 1).size(), 40u);
}

}  // namespace
}  // namespace duvo::testing
