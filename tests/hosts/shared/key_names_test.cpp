#include "platform/hosts/shared/key_names.h"

#include <gtest/gtest.h>

#include <string_view>

namespace duvo {
namespace {

struct KeyCase {
  const char* name;
  InputEvent::Kind kind;
  int character;
  int scan_code;
};

constexpr InputEvent::Kind kKey = InputEvent::Kind::Key;
constexpr InputEvent::Kind kModifier = InputEvent::Kind::Modifier;

class KeyNamedTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNamedTest, GivesThePcCodes) {
  const KeyCase& expected = GetParam();
  const auto key = KeyNamed(expected.name);
  ASSERT_TRUE(key.has_value()) << expected.name;
  EXPECT_EQ(key->kind, expected.kind) << expected.name;
  EXPECT_EQ(key->character, expected.character) << expected.name;
  EXPECT_EQ(key->scan_code, expected.scan_code) << expected.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyNamedTest,
    ::testing::Values(
        KeyCase{"Enter", kKey, 13, 28}, KeyCase{"Esc", kKey, 27, 1},
        KeyCase{"Backspace", kKey, 8, 14}, KeyCase{"Tab", kKey, 9, 15},
        KeyCase{"Space", kKey, 32, 57}, KeyCase{"Up", kKey, 0, 72}, KeyCase{"Down", kKey, 0, 80},
        KeyCase{"Left", kKey, 0, 75}, KeyCase{"Right", kKey, 0, 77}, KeyCase{"Home", kKey, 0, 71},
        KeyCase{"End", kKey, 0, 79}, KeyCase{"Insert", kKey, 0, 82}, KeyCase{"Delete", kKey, 0, 83},
        KeyCase{"PageUp", kKey, 0, 73}, KeyCase{"PageDown", kKey, 0, 81},
        KeyCase{"F1", kKey, 0, 59}, KeyCase{"F10", kKey, 0, 68}, KeyCase{"F11", kKey, 0, 133},
        KeyCase{"F12", kKey, 0, 134}, KeyCase{"Shift", kModifier, 0, 42},
        KeyCase{"Ctrl", kModifier, 0, 29}, KeyCase{"Alt", kModifier, 0, 56},
        // Names in any case; single characters with their key's scan code.
        KeyCase{"enter", kKey, 13, 28}, KeyCase{"a", kKey, 'a', 30}, KeyCase{"A", kKey, 'A', 30},
        KeyCase{"1", kKey, '1', 2}, KeyCase{"!", kKey, '!', 2}, KeyCase{"0", kKey, '0', 11},
        KeyCase{"q", kKey, 'q', 16}, KeyCase{"m", kKey, 'm', 50}, KeyCase{"/", kKey, '/', 53},
        KeyCase{"?", kKey, '?', 53}, KeyCase{"\"", kKey, '"', 40}, KeyCase{"\\", kKey, '\\', 43},
        KeyCase{"~", kKey, '~', 41},
        // A character no key types alone arrives as itself, scan code 0.
        KeyCase{"\xC3\xA9", kKey, 0x82, 0}, KeyCase{"\xE2\x95\x94", kKey, 0xC9, 0}));

TEST(KeyNamedTest, RefusesWhatIsNoKey) {
  for (const char* name : {"", "F13", "F0", "Return", "ab", "\xE2\x82\xAC", "\xFF"}) {
    EXPECT_FALSE(KeyNamed(name).has_value()) << name;
  }
}

TEST(UnicodeToCp437Test, PrefersPlainAsciiAndFindsGraphics) {
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);  // code 0 also shows as a blank
  EXPECT_EQ(UnicodeToCp437(U'\u2500'), 0xC4);
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), 0x01);
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());
}

TEST(DecodeUtf8Test, DecodesAndMarksMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x95\x90\xF0\x9F\x98\x80"), U"a\u00E9\u2550\U0001F600");
  EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD");
  EXPECT_EQ(DecodeUtf8("\x80x"), U"\uFFFDx");
}

TEST(DecodeUtf8Test, RefusesEveryFormButTheShortestOfARealCharacter) {
  struct Case {
    const char* text;
    std::u32string_view decoded;
  };
  for (const Case& c : {
           Case{"\xC1\x81", U"\uFFFD\uFFFD"},                      // "A" in two bytes
           Case{"\xC0\x80", U"\uFFFD\uFFFD"},                      // NUL in two bytes
           Case{"\xE0\x81\x81", U"\uFFFD\uFFFD\uFFFD"},            // "A" in three
           Case{"\xF0\x80\x81\x81", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // "A" in four
           Case{"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a high surrogate
           Case{"\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},            // a low surrogate
           Case{"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
           Case{"\xC2\x80", U"\u0080"},                            // the shortest forms hold
           Case{"\xE0\xA0\x80", U"\u0800"},
           Case{"\xED\x9F\xBF", U"\uD7FF"},
           Case{"\xEE\x80\x80", U"\uE000"},
           Case{"\xF0\x90\x80\x80", U"\U00010000"},
           Case{"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
       }) {
    EXPECT_EQ(DecodeUtf8(c.text), c.decoded) << c.text;
  }
}

}  // namespace
}  // namespace duvo
