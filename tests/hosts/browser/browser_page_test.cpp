/*
 * Checks how key reports from a web page become PC input events, and how a Screen becomes RGBA
 * bytes or Unicode text. The key tests build PageKey values with small helpers and compare the
 * results with tables. The list of typable characters is fed back through KeystrokeFromPage, so
 * the list and the conversion have to agree. The frame tests fill a Screen by hand and change the
 * cursor or the mode between frames drawn into one buffer, so the order of their steps counts.
 */
#include "platform/hosts/browser/browser_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/internal/keyboard.h"
#include "platform/internal/pc_text.h"
#include "platform/internal/screen.h"
#include "platform/internal/utf8.h"

namespace duvo {
namespace {

// An empty expected value means that the key is left to the browser and no event reaches the
// program.
struct KeyCase {
  PageKey key;
  std::optional<InputEvent> expected;
};

InputEvent Key(std::uint8_t character, std::uint8_t scan_code) {
  return {InputEvent::Kind::Key, character, scan_code};
}
InputEvent Modifier(std::uint8_t scan_code) {
  return {InputEvent::Kind::Modifier, 0, scan_code};
}

// Leaves the modifier flags at their defaults. The helpers below set them by position, in the
// order shift, ctrl, alt, meta, so a change to the order of PageKey's fields has to be followed
// here.
PageKey Plain(std::string key, std::string code) {
  return {std::move(key), std::move(code)};
}
PageKey Shifted(std::string key, std::string code) {
  return {std::move(key), std::move(code), true, false, false, false};
}
PageKey WithCtrl(std::string key, std::string code) {
  return {std::move(key), std::move(code), false, true, false, false};
}
// AltGr arrives as ctrl and alt together. The table expects such a key to type its character,
// while ctrl alone makes the key a browser shortcut.
PageKey WithAltGr(std::string key, std::string code) {
  return {std::move(key), std::move(code), false, true, true, false};
}
PageKey WithMeta(std::string key, std::string code) {
  return {std::move(key), std::move(code), false, false, false, true};
}

TEST(KeystrokeFromPage, GivesThePcKeystrokeOrLeavesTheKeyToTheBrowser) {
  // The first string is what the key types or is called, the second its place on the keyboard.
  // They are varied separately: "q" at KeyA gives the character q with scan code 0x1E, the place
  // of A on a US keyboard. Extended keys have character 0 and are told apart by the scan code.
  const std::vector<KeyCase> cases = {
      // Typed characters carry the scan code of the key's place, whatever the layout.
      {Plain("a", "KeyA"), Key('a', 0x1E)},
      {Shifted("A", "KeyA"), Key('A', 0x1E)},
      {Plain("q", "KeyA"), Key('q', 0x1E)},  // AZERTY
      {Plain(" ", "Space"), Key(' ', 0x39)},
      {Plain("7", "Numpad7"), Key('7', 0x47)},
      {Plain("\xC3\xA9", "Digit2"), Key(0x82, 0x03)},  // é
      {Plain("\xC3\x9F", "Minus"), Key(0xE1, 0x0C)},   // ß
      {Plain("~", "IntlRo"), Key('~', 0)},             // a place without a PC key
      {WithAltGr("@", "KeyQ"), Key('@', 0x10)},
      // Keys the page names.
      {Plain("Enter", "NumpadEnter"), Key(13, 0x1C)},
      {Plain("Escape", "Escape"), Key(27, 0x01)},
      {Plain("Backspace", "Backspace"), Key(8, 0x0E)},
      {Plain("Tab", "Tab"), Key(9, 0x0F)},
      {Shifted("Tab", "Tab"), Key(0, 0x0F)},
      {Plain("ArrowUp", "ArrowUp"), Key(0, 72)},
      {Plain("ArrowDown", "Numpad2"), Key(0, 80)},
      {Plain("ArrowLeft", "ArrowLeft"), Key(0, 75)},
      {Plain("ArrowRight", "ArrowRight"), Key(0, 77)},
      {Plain("Delete", "Delete"), Key(0, 83)},
      {Plain("F1", "F1"), Key(0, 59)},
      {Shifted("F2", "F2"), Key(0, 60)},
      {Plain("F10", "F10"), Key(0, 68)},
      {Plain("F11", "F11"), Key(0, 133)},
      {Plain("F12", "F12"), Key(0, 134)},
      {Plain("Shift", "ShiftLeft"), Modifier(0x2A)},
      {Plain("Control", "ControlRight"), Modifier(0x1D)},
      {Plain("Alt", "AltLeft"), Modifier(0x38)},
      // Left to the browser: shortcuts, keys that type nothing, characters
      // the PC cannot show, and the control-code glyphs.
      {WithCtrl("c", "KeyC"), std::nullopt},
      {WithCtrl("F1", "F1"), std::nullopt},
      {WithMeta("v", "KeyV"), std::nullopt},
      {Plain("Dead", "BracketLeft"), std::nullopt},
      {Plain("CapsLock", "CapsLock"), std::nullopt},
      {Plain("Meta", "MetaLeft"), std::nullopt},
      {Plain("\xE2\x82\xAC", "KeyE"), std::nullopt},    // €
      {Plain("\xE2\x99\xAA", "Digit1"), std::nullopt},  // ♪, shown for code 13
      {Plain("\xE2\x8C\x82", "Digit1"), std::nullopt},  // ⌂, shown for code 127
      {Plain("ab", "KeyA"), std::nullopt},
      {Plain("", ""), std::nullopt},
  };
  for (const KeyCase& test : cases) {
    SCOPED_TRACE("key \"" + test.key.key + "\" at " + test.key.code);
    const std::optional<InputEvent> got = KeystrokeFromPage(test.key);
    // Stops the test on a disagreement, so below this line both values are present or both are
    // empty, and neither is dereferenced while empty.
    ASSERT_EQ(got.has_value(), test.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(got->kind, test.expected->kind);
    // Widened to int so that a failure prints numbers instead of raw characters.
    EXPECT_EQ(int{got->character}, int{test.expected->character});
    EXPECT_EQ(int{got->scan_code}, int{test.expected->scan_code});
  }
}

// The page refuses a name in its address that a key could not type: the list
// it checks against holds each PC code a key types, once, and nothing else.

// Each key's place, whatever it types, for what reads keys as held: left and
// right of a modifier apart, the keys that type nothing too.
TEST(PlaceOfPageKey, IsThePcScanCodeOfTheKeysPlace) {
  // A place of 0 stands for a code without a PC key, which includes the empty string. The
  // modifiers show why the place is tested apart from the keystroke: ShiftLeft and ShiftRight must
  // give different codes here.
  const std::vector<std::pair<std::string, int>> cases = {
      {"KeyA", 0x1E},
      {"KeyZ", 0x2C},
      {"Digit1", 0x02},
      {"Minus", 0x0C},
      {"Backslash", 0x2B},
      {"Space", 0x39},
      {"Enter", kScanEnter},
      {"Escape", kScanEscape},
      {"ShiftLeft", kScanShift},
      {"ShiftRight", kScanRightShift},
      {"ControlLeft", kScanCtrl},
      {"ControlRight", kScanRightCtrl},
      {"AltLeft", kScanAlt},
      {"AltRight", kScanRightAlt},
      {"CapsLock", kScanCapsLock},
      {"Pause", kScanPause},
      {"IntlBackslash", kScanIsoKey},
      {"F1", kScanF1},
      {"F10", kScanF10},
      {"F12", kScanF12},
      {"ArrowUp", kScanUp},
      {"Home", kScanHome},
      {"PageUp", kScanPageUp},
      {"Numpad7", 0x47},
      {"IntlRo", 0},
      {"MetaLeft", 0},
      {"", 0},
  };
  for (const auto& [code, place] : cases) EXPECT_EQ(PlaceOfPageKey(code), place) << code;
}

TEST(TypedCharacters, HoldsEachCharacterThatAKeyTypesOnce) {
  // Indexed by PC character code, so two different Unicode characters that convert to the same
  // code are caught as a duplicate.
  std::vector<bool> seen(256, false);
  for (const char32_t point : DecodeUtf8(TypedCharacters())) {
    std::string character;
    AppendUtf8(character, point);
    SCOPED_TRACE("character U+" + std::to_string(point));
    // The empty place keeps the scan code out of the question: the character alone must be enough
    // for a keystroke.
    const std::optional<InputEvent> typed = KeystrokeFromPage(Plain(character, ""));
    ASSERT_TRUE(typed.has_value());
    EXPECT_FALSE(seen[typed->character]);
    seen[typed->character] = true;
  }
  for (int code = 0; code < 256; ++code) {
    // Expects the codes 0x20 to 0xFF without 0x7F, 223 in all. The loop checks both directions: a
    // missing character fails, and so does one that should not be listed.
    const bool typable = code >= 0x20 && code != 0x7F;
    EXPECT_EQ(seen[code], typable) << "code " << code;
  }
}

// A text screen of 2 columns by 1 row, 8x16 cells, colour 0 everywhere.
Screen SmallTextScreen() {
  Screen screen;
  screen.mode = 0;
  screen.columns = 2;
  screen.rows = 1;
  screen.width = 16;
  screen.height = 16;
  screen.pixels.assign(16 * 16, 0);
  // The cells hold an A, but the pixels stay at colour 0, so whatever is not black in a frame
  // comes from the cursor. The cell's colour 14 is the yellow that the cursor is expected in.
  screen.cells.assign(2, TextCell{'A', 14, 0});
  screen.palette[0] = {0, 0, 0};
  screen.palette[14] = {63, 63, 21};
  return screen;
}

std::vector<std::uint8_t> PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
  // Four bytes a pixel, row after row: in a picture 16 wide, pixel (12, 15) starts at byte (15 *
  // 16 + 12) * 4 = 1008.
  const auto at = static_cast<std::size_t>((y * width + x) * 4);
  return {rgba.begin() + at, rgba.begin() + at + 4};
}

TEST(FrameToRgba, WidensTheDacColoursOfEveryPixel) {
  Screen screen;
  screen.mode = 13;
  screen.width = 3;
  screen.height = 2;
  screen.pixels = {0, 1, 2, 255, 1, 0};
  screen.palette[1] = {63, 0, 32};
  screen.palette[2] = {1, 16, 62};
  screen.palette[255] = {21, 42, 63};
  // FrameToRgba has to resize the buffer to 3 * 2 * 4 = 24 bytes and overwrite the old content.
  std::vector<std::uint8_t> rgba(1, 7);  // a buffer from an earlier frame of another size
  FrameToRgba(screen, rgba);
  // Six bits widen to eight as value * 4 + value / 16, so that 63 reaches 255: 32 becomes 128 + 2
  // = 130, and 62 becomes 248 + 3 = 251. Alpha is 255 throughout.
  const std::vector<std::uint8_t> expected = {
      0,  0,   0,   255, 255, 0, 130, 255, 4, 65, 251, 255,  //
      85, 170, 255, 255, 255, 0, 130, 255, 0, 0,  0,   255,
  };
  EXPECT_EQ(rgba, expected);
}

TEST(FrameToRgba, DrawsTheTextCursorOnlyWhileALineIsEditedInTextMode) {
  const std::vector<std::uint8_t> black = {0, 0, 0, 255};
  const std::vector<std::uint8_t> yellow = {255, 255, 85, 255};
  Screen screen = SmallTextScreen();
  // Cursor positions count from 1, so column 2 covers x 8 to 15. The cursor takes the bottom two
  // of the cell's 16 lines, 14 and 15.
  screen.cursor_row = 1;
  screen.cursor_column = 2;
  std::vector<std::uint8_t> rgba;

  screen.cursor_visible = true;
  FrameToRgba(screen, rgba);
  for (int x = 0; x < 16; ++x) {
    SCOPED_TRACE("x " + std::to_string(x));
    const auto& in_cursor_cell = x >= 8 ? yellow : black;
    EXPECT_EQ(PixelAt(rgba, 16, x, 15), in_cursor_cell);
    EXPECT_EQ(PixelAt(rgba, 16, x, 14), in_cursor_cell);
    EXPECT_EQ(PixelAt(rgba, 16, x, 13), black);
  }

  screen.cursor_visible = false;
  FrameToRgba(screen, rgba);
  // The buffer still holds the cursor of the frame before, so this also shows that each frame is
  // painted afresh.
  EXPECT_EQ(PixelAt(rgba, 16, 12, 15), black);

  screen.cursor_visible = true;
  // The pixels stay the same and just the mode changes, which singles out the rule that a graphics
  // mode gets no cursor.
  screen.mode = 12;
  FrameToRgba(screen, rgba);
  EXPECT_EQ(PixelAt(rgba, 16, 12, 15), black);

  screen.mode = 0;
  screen.cursor_column = 3;  // pending past the last column: shown on it
  FrameToRgba(screen, rgba);
  EXPECT_EQ(PixelAt(rgba, 16, 12, 15), yellow);
  EXPECT_EQ(PixelAt(rgba, 16, 4, 15), black);

  screen.cursor_column = 4;  // further: nowhere to draw, nothing drawn
  FrameToRgba(screen, rgba);
  std::vector<std::uint8_t> all_black;
  for (int i = 0; i < 16 * 16; ++i) all_black.insert(all_black.end(), black.begin(), black.end());
  EXPECT_EQ(rgba, all_black);
}

TEST(ScreenText, GivesEveryRowAtFullWidthInUnicode) {
  Screen screen = SmallTextScreen();
  screen.rows = 2;
  // Code 0 reads as a blank, like a space. Blanks at the end of a row are kept, and the last row
  // ends with a newline too.
  screen.cells = {{0x82, 7, 0}, {' ', 7, 0}, {0, 7, 0}, {0xC9, 7, 0}};
  EXPECT_EQ(ScreenText(screen), "\xC3\xA9 \n \xE2\x95\x94\n");
}

}  // namespace
}  // namespace duvo
