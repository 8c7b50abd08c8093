// Line input: the parse of a typed line, and the editing through the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/internal/input_parse.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/screen_changes.h"
#include "tests/support/fake_host.h"

namespace duvo::testing {
namespace {

TEST(ParseInputLine, FollowsTheRulesOfALineInput) {
  struct Case {
    std::string typed;
    std::optional<std::string> value;  // nothing: "Redo from start"
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"   ", ""},
      {"Help", "Help"},
      {"  \t Help  ", "Help"},
      {"two words", "two words"},
      {"tab\tinside\t", "tab\tinside\t"},  // only blanks go at the end
      {"a,b", std::nullopt},
      {",", std::nullopt},
      {"\"a,b\"", "a,b"},
      {"  \"  spaced  \"  ", "  spaced  "},
      {"\"\"", ""},
      {"\"unclosed, rest", "unclosed, rest"},
      {"\"closed\" after", std::nullopt},
      {"\"closed\",", std::nullopt},
      {"mid\"quote\"", "mid\"quote\""},
      {"mid\"quote,\"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInputLine(c.typed), c.value) << "typed [" << c.typed << "]";
  }
}

class ReadLineTest : public MachineTest {
 protected:
  std::string ReadTyped(const std::vector<Press>& presses, std::string_view prompt = "Name",
                        bool question = true) {
    host.pressAt(0, presses);
    return ReadLine(prompt, question);
  }
};

TEST_F(ReadLineTest, EditingKeysChangeTheLineAndItsEcho) {
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::string result;
    std::string shown;  // row 1 after the prompt "? "
  };
  const std::vector<Case> cases = {
      {"plain", {Text("hello\r")}, "hello", "hello"},
      {"blanks around", {Text("  hello  \r")}, "hello", "  hello"},
      {"insert in the middle",
       {Text("hlo"), Extended(kScanLeft), Extended(kScanLeft), Text("el\r")},
       "hello",
       "hello"},
      {"backspace in the middle",
       {Text("helXlo"), Extended(kScanLeft), Extended(kScanLeft), Text("\b\r")},
       "hello",
       "hello"},
      {"backspace at the start", {Text("ab"), Extended(kScanHome), Text("\b\r")}, "ab", "ab"},
      {"delete",
       {Text("xhello"), Extended(kScanHome), Extended(kScanDelete), Text("\r")},
       "hello",
       "hello"},
      {"delete at the end", {Text("hello"), Extended(kScanDelete), Text("\r")}, "hello", "hello"},
      {"home and end",
       {Text("ell"), Extended(kScanHome), Text("h"), Extended(kScanEnd), Text("o\r")},
       "hello",
       "hello"},
      {"right stops at the end",
       {Text("hell"), Extended(kScanHome), Extended(kScanRight), Extended(kScanRight),
        Extended(kScanRight), Extended(kScanRight), Extended(kScanRight), Text("o\r")},
       "hello",
       "hello"},
      {"escape clears", {Text("wrong"), Text("\x1b"), Text("ok\r")}, "ok", "ok"},
      {"unused keys ignored",
       {Text("h"), Extended(kScanUp), Extended(kScanF11), Extended(kScanPageDown), Text("i\r")},
       "hi",
       "hi"},
  };
  for (const Case& c : cases) {
    AttachHost(host);
    EXPECT_EQ(ReadTyped(c.presses), c.result) << c.name;
    EXPECT_EQ(RowTrimmed(1), "Name? " + c.shown) << c.name;
    EXPECT_EQ(CurrentScreen().cursor_row, 2) << c.name;
    EXPECT_EQ(CurrentScreen().cursor_column, 1) << c.name;
  }
}

TEST_F(ReadLineTest, EchoIsInTheCurrentColoursWithACursorShownWhileEditing) {
  SetColors(14, 1);
  EXPECT_EQ(ReadTyped({Text("ab\r")}, "Q", false), "ab");
  EXPECT_EQ(RowTrimmed(1), "Qab");
  EXPECT_EQ(CurrentScreen().cell(1, 3).foreground, 14);
  EXPECT_EQ(CurrentScreen().cell(1, 3).background, 1);
  ASSERT_FALSE(host.cursor_shown_at_present.empty());
  EXPECT_TRUE(host.cursor_shown_at_present.back());
  EXPECT_FALSE(CurrentScreen().cursor_visible);
}

TEST_F(ReadLineTest, KeepsAtMost255Characters) {
  std::string typed(300, 'x');
  EXPECT_EQ(ReadTyped({Text(typed + "\r")}, "", false), std::string(255, 'x'));
}

TEST_F(ReadLineTest, SoftKeyTypesIntoTheLineAndItsReturnEntersIt) {
  SetSoftKey(1, "Help\r");
  EXPECT_EQ(ReadTyped({Text("x\b"), Extended(kScanF1)}, "Duvo >", false), "Help");
  EXPECT_EQ(RowTrimmed(1), "Duvo >Help");
}

TEST_F(ReadLineTest, RefusedLineAsksAgainBelow) {
  EXPECT_EQ(ReadTyped({Text("a,b\r"), Text("\"a,b\"\r")}, ">", false), "a,b");
  EXPECT_EQ(RowTrimmed(1), ">a,b");
  EXPECT_EQ(RowTrimmed(2), "Redo from start");
  EXPECT_EQ(RowTrimmed(3), ">\"a,b\"");
}

TEST_F(ReadLineTest, LongLineWrapsAtTheLastColumn) {
  std::string typed(100, 'w');
  EXPECT_EQ(ReadTyped({Text(typed + "\r")}, "Name", false), typed);
  EXPECT_EQ(RowTrimmed(1), "Name" + std::string(76, 'w'));
  EXPECT_EQ(RowTrimmed(2), std::string(24, 'w'));
  EXPECT_EQ(CurrentScreen().cursor_row, 3);
}

// A line that ends in the last column leaves no empty row, wherever it ends:
// typed to the edge, after a prompt that filled the row, on the last row.
TEST_F(ReadLineTest, ALineEndingInTheLastColumnIsFollowedByTheNextRow) {
  struct Case {
    const char* name;
    int row;
    std::string prompt;
    std::vector<Press> presses;
    std::string result;
    std::vector<std::string> rows;  // from row on, the last one where the cursor ends
  };
  const std::string full(79, 'w');
  const std::vector<Case> cases = {
      {"typed to the edge", 3, ">", {Text(full + "\r")}, full, {">" + full, ""}},
      {"the prompt fills the row",
       3,
       std::string(80, 'P'),
       {Text("ok\r")},
       "ok",
       {std::string(80, 'P'), "ok", ""}},
      {"the prompt fills the row, nothing typed",
       3,
       std::string(80, 'P'),
       {Text("\r")},
       "",
       {std::string(80, 'P'), ""}},
      {"backspace at the edge",
       3,
       ">",
       {Text(full + "\bx\r")},
       full.substr(1) + "x",
       {">" + full.substr(1) + "x", ""}},
      {"left and right at the edge",
       3,
       ">",
       {Text(full), Extended(kScanLeft), Extended(kScanRight), Text("\r")},
       full,
       {">" + full, ""}},
      {"on the last row", 24, ">", {Text(full + "\r")}, full, {">" + full, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttachHost(host);
    ShowSoftKeyLine(true);
    const std::string soft_keys = RowTrimmed(25);
    MoveCursor(c.row, 1);
    EXPECT_EQ(ReadTyped(c.presses, c.prompt, false), c.result);
    // On the last row only the newline scrolls, once.
    const int first = std::min(c.row, 24 - static_cast<int>(c.rows.size()) + 1);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(RowTrimmed(first + static_cast<int>(i)), c.rows[i]) << "row " << first + i;
    }
    EXPECT_EQ(CurrentScreen().cursor_row, first + static_cast<int>(c.rows.size()) - 1);
    EXPECT_EQ(CurrentScreen().cursor_column, 1);
    EXPECT_EQ(RowTrimmed(25), soft_keys);
  }
}

// Backspace from the pending place blanks the last column and stands there.
TEST_F(ReadLineTest, BackspaceAtThePendingPlaceReturnsToTheLastColumn) {
  host.pressAt(0, {Text(std::string(79, 'w') + "\b")});
  MoveCursor(3, 1);
  // The fake host gives up at the next wait, the line still being edited.
  EXPECT_THROW(ReadLine(">", false), std::runtime_error);
  EXPECT_EQ(RowTrimmed(3), ">" + std::string(78, 'w'));
  EXPECT_EQ(CurrentScreen().cursor_row, 3);
  EXPECT_EQ(CurrentScreen().cursor_column, 80);
}

TEST_F(ReadLineTest, LineOnTheLastRowScrollsAndStaysEditable) {
  int last = TextWindowRows();
  MoveCursor(last, 1);
  std::string typed(100, 'w');
  // Back to the start of the line, which has scrolled up a row, and insert.
  EXPECT_EQ(ReadTyped({Text(typed), Extended(kScanHome), Text("X\r")}, "Name", false), "X" + typed);
  EXPECT_EQ(RowTrimmed(last - 2), "NameX" + std::string(75, 'w'));
  EXPECT_EQ(RowTrimmed(last - 1), std::string(25, 'w'));
  EXPECT_EQ(CurrentScreen().cursor_row, last);
}

}  // namespace
}  // namespace duvo::testing
