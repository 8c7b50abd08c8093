#include "platform/hosts/headless/headless_script.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace duvo {
namespace {

using Kind = ScriptStep::Kind;

TEST(ParseScriptTest, TimesEachCommandByTheWaitsBeforeIt) {
  const Script script = ParseScript(
      "# boot\n"
      "\n"
      "   \n"
      "wait 1.25\n"
      "key Enter\n"
      "  # indented comment\n"
      "wait 2\r\n"
      "text boot.txt\r\n"
      "screenshot shot one.png  \n"
      "wait .75\n"
      "key F12\n"
      "wait 3\n",
      "s");
  ASSERT_EQ(script.steps.size(), 8u);
  for (int i : {0, 1, 2}) {
    EXPECT_EQ(script.steps[i].kind, Kind::Key);
    EXPECT_EQ(script.steps[i].key.scan_code, 28);
    EXPECT_DOUBLE_EQ(script.steps[i].at_seconds, 1.25);
  }
  EXPECT_EQ(script.steps[1].key.character, 13);
  EXPECT_EQ(script.steps[3].kind, Kind::Text);
  EXPECT_EQ(script.steps[3].file, "boot.txt");
  EXPECT_DOUBLE_EQ(script.steps[3].at_seconds, 3.25);
  EXPECT_EQ(script.steps[4].kind, Kind::Screenshot);
  EXPECT_EQ(script.steps[4].file, "shot one.png");
  EXPECT_DOUBLE_EQ(script.steps[4].at_seconds, 3.25);
  EXPECT_EQ(script.steps[6].key.scan_code, 134);
  EXPECT_DOUBLE_EQ(script.steps[6].at_seconds, 4.0);
  EXPECT_DOUBLE_EQ(script.end_seconds, 7.0);
}

TEST(ParseScriptTest, AScreenshotsLastWordMayBeTheSizeOfAWindow) {
  struct Case {
    const char* line;
    const char* file;
    int width, height;
  };
  const std::vector<Case> cases = {
      {"screenshot shot.png 1280x960", "shot.png", 1280, 960},
      {"screenshot my shot.png  800x600 ", "my shot.png", 800, 600},
      {"screenshot shot.png", "shot.png", 0, 0},
      {"screenshot 640x480", "640x480", 0, 0},
      {"screenshot box x.png", "box x.png", 0, 0},
  };
  for (const Case& c : cases) {
    const Script script = ParseScript(std::string(c.line) + "\n", "s");
    ASSERT_EQ(script.steps.size(), 1u) << c.line;
    EXPECT_EQ(script.steps[0].file, c.file) << c.line;
    EXPECT_EQ(script.steps[0].width, c.width) << c.line;
    EXPECT_EQ(script.steps[0].height, c.height) << c.line;
  }
}

// key is a press and a release, as the window gives them: a key's Press,
// its keystroke, its Release; a modifier is a keystroke of its own (a lone
// one) only when it comes up with no other key pressed since.
TEST(ParseScriptTest, KeysGoDownAndComeUpAsInTheWindow) {
  using K = InputEvent::Kind;
  struct Case {
    const char* script;
    std::vector<std::tuple<K, int, int>> events;  // kind, character, scan code
  };
  for (const Case& test : std::initializer_list<Case>{
           {"key a\n", {{K::Press, 0, 30}, {K::Key, 'a', 30}, {K::Release, 0, 30}}},
           {"key Up\n", {{K::Press, 0, 72}, {K::Key, 0, 72}, {K::Release, 0, 72}}},
           {"press a\nrelease A\n", {{K::Press, 0, 30}, {K::Key, 'a', 30}, {K::Release, 0, 30}}},
           {"key Shift\n", {{K::Press, 0, 42}, {K::Release, 0, 42}, {K::Modifier, 0, 42}}},
           {"press Ctrl\npress a\nrelease Ctrl\n",
            {{K::Press, 0, 29}, {K::Press, 0, 30}, {K::Key, 'a', 30}, {K::Release, 0, 29}}},
           {"press Shift\npress Alt\nrelease Alt\nrelease Shift\n",
            {{K::Press, 0, 42}, {K::Press, 0, 56}, {K::Release, 0, 56}, {K::Release, 0, 42}}},
           {"press Alt\nrelease Up\nrelease Alt\n",
            {{K::Press, 0, 56}, {K::Release, 0, 72}, {K::Release, 0, 56}, {K::Modifier, 0, 56}}},
           {"type ab\n", {{K::Key, 'a', 30}, {K::Key, 'b', 48}}},
       }) {
    const Script script = ParseScript(test.script, "s");
    std::vector<std::tuple<K, int, int>> events;
    for (const ScriptStep& step : script.steps) {
      events.emplace_back(step.key.kind, step.key.character, step.key.scan_code);
    }
    EXPECT_EQ(events, test.events) << test.script;
  }
}

TEST(ParseScriptTest, TypePressesOneKeyForEveryCharacterBlanksIncluded) {
  const Script script = ParseScript("type  Bob \xE2\x95\x90\tx \n", "s");
  const std::vector<std::pair<int, int>> expected = {{' ', 57}, {'B', 48}, {'o', 24},
                                                     {'b', 48}, {' ', 57}, {0xCD, 0},
                                                     {9, 15},   {'x', 45}, {' ', 57}};
  ASSERT_EQ(script.steps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.steps[i].key.character, expected[i].first) << i;
    EXPECT_EQ(script.steps[i].key.scan_code, expected[i].second) << i;
    EXPECT_EQ(script.steps[i].at_seconds, 0) << i;
  }
}

TEST(ParseScriptTest, RefusesABadLineNamingItsNumber) {
  struct Refused {
    const char* script;
    const char* where;
  };
  for (const Refused& refused : {
           Refused{"jump 3\n", "game.txt:1:"},
           Refused{"wait 1\n\n# fine\nwait\n", "game.txt:4:"},
           Refused{"wait -1\n", "game.txt:1:"},
           Refused{"wait 2s\n", "game.txt:1:"},
           Refused{"wait inf\n", "game.txt:1:"},
           Refused{"wait nan\n", "game.txt:1:"},
           Refused{"key Enter\nkey Foo\n", "game.txt:2:"},
           Refused{"key\n", "game.txt:1:"},
           Refused{"press\n", "game.txt:1:"},
           Refused{"release Foo\n", "game.txt:1:"},
           Refused{"press \xC3\xA9\n", "game.txt:1:"},  // no key types it alone
           Refused{"text\n", "game.txt:1:"},
           Refused{"screenshot   \n", "game.txt:1:"},
           Refused{"screenshot a.png 0x480\n", "game.txt:1:"},
           Refused{"screenshot a.png 640x\n", "game.txt:1:"},
           Refused{"screenshot a.png 9000x100\n", "game.txt:1:"},
           Refused{"type \xE2\x82\xAC\n", "game.txt:1:"},
           Refused{"Wait 1\n", "game.txt:1:"},
           Refused{"wait 1\ntype \xC1\x81\n", "game.txt:2:"},  // an overlong "A"
           Refused{"type ok\n\ntype \xE0\x81\x81\n", "game.txt:3:"},
           Refused{"type \xED\xA0\x80\n", "game.txt:1:"},  // a surrogate
           Refused{"type \xF4\x90\x80\x80\n", "game.txt:1:"},
       }) {
    try {
      ParseScript(refused.script, "game.txt");
      ADD_FAILURE() << "accepted: " << refused.script;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()).rfind(refused.where, 0), 0u)
          << error.what() << " for " << refused.script;
    }
  }
}

}  // namespace
}  // namespace duvo
