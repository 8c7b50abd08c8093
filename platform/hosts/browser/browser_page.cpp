/*
 * Turns what a web page reports into the PC's terms, and the PC's screen into what a page can
 * show. For a key press the browser host asks twice: for the keystroke, found from the key's name
 * or typed character, and for the place on the keyboard, found from the key's code alone. It
 * queues the place before the keystroke. For output, a screen becomes RGBA bytes for the canvas
 * and, separately, plain text. Nothing here keeps state between calls; the caller owns the event
 * queue and the frame buffer.
 */
#include "platform/hosts/browser/browser_page.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/hosts/shared/key_names.h"
#include "platform/hosts/shared/named_keys.h"
#include "platform/hosts/shared/rgb_frame.h"
#include "platform/hosts/shared/text_cursor.h"
#include "platform/internal/fonts.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/screen.h"

namespace duvo {
namespace {

struct PageKeyName {
  std::string_view name;
  NamedKey key;
};

// Keys the page names rather than types (KeyboardEvent.key values). AltGr
// counts as the right Alt key.
constexpr auto kPageKeyNames = std::to_array<PageKeyName>({
    {"Enter", NamedKey::Enter},
    {"Escape", NamedKey::Esc},
    {"Backspace", NamedKey::Backspace},
    {"Tab", NamedKey::Tab},
    {"ArrowUp", NamedKey::Up},
    {"ArrowDown", NamedKey::Down},
    {"ArrowLeft", NamedKey::Left},
    {"ArrowRight", NamedKey::Right},
    {"Home", NamedKey::Home},
    {"End", NamedKey::End},
    {"PageUp", NamedKey::PageUp},
    {"PageDown", NamedKey::PageDown},
    {"Insert", NamedKey::Insert},
    {"Delete", NamedKey::Delete},
    {"F1", NamedKey::F1},
    {"F2", NamedKey::F2},
    {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},
    {"F5", NamedKey::F5},
    {"F6", NamedKey::F6},
    {"F7", NamedKey::F7},
    {"F8", NamedKey::F8},
    {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},
    {"F11", NamedKey::F11},
    {"F12", NamedKey::F12},
    {"Shift", NamedKey::Shift},
    {"Control", NamedKey::Ctrl},
    {"Alt", NamedKey::Alt},
    {"AltGraph", NamedKey::Alt},
});

// Entry type of both place tables. No entry may have scan code 0, because the lookups return 0 for
// "not found".
struct PlacedKey {
  std::string_view code;
  std::uint8_t scan_code;
};

// Set 1 scan codes of the typing keys by their place (KeyboardEvent.code),
// so that a character typed on any layout carries the key it came from.
constexpr auto kPlacedKeys = std::to_array<PlacedKey>({
    {"Digit1", 0x02},         {"Digit2", 0x03},    {"Digit3", 0x04},      {"Digit4", 0x05},
    {"Digit5", 0x06},         {"Digit6", 0x07},    {"Digit7", 0x08},      {"Digit8", 0x09},
    {"Digit9", 0x0A},         {"Digit0", 0x0B},    {"Minus", 0x0C},       {"Equal", 0x0D},
    {"KeyQ", 0x10},           {"KeyW", 0x11},      {"KeyE", 0x12},        {"KeyR", 0x13},
    {"KeyT", 0x14},           {"KeyY", 0x15},      {"KeyU", 0x16},        {"KeyI", 0x17},
    {"KeyO", 0x18},           {"KeyP", 0x19},      {"BracketLeft", 0x1A}, {"BracketRight", 0x1B},
    {"KeyA", 0x1E},           {"KeyS", 0x1F},      {"KeyD", 0x20},        {"KeyF", 0x21},
    {"KeyG", 0x22},           {"KeyH", 0x23},      {"KeyJ", 0x24},        {"KeyK", 0x25},
    {"KeyL", 0x26},           {"Semicolon", 0x27}, {"Quote", 0x28},       {"Backquote", 0x29},
    {"Backslash", 0x2B},      {"KeyZ", 0x2C},      {"KeyX", 0x2D},        {"KeyC", 0x2E},
    {"KeyV", 0x2F},           {"KeyB", 0x30},      {"KeyN", 0x31},        {"KeyM", 0x32},
    {"Comma", 0x33},          {"Period", 0x34},    {"Slash", 0x35},       {"NumpadMultiply", 0x37},
    {"Space", 0x39},          {"Numpad7", 0x47},   {"Numpad8", 0x48},     {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},   {"Numpad5", 0x4C},     {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},      {"Numpad1", 0x4F},   {"Numpad2", 0x50},     {"Numpad3", 0x51},
});

// The places of keys that type nothing of their own, or that the PC tells
// apart only by their place.
constexpr auto kNamedPlaces = std::to_array<PlacedKey>({
    {"Escape", kScanEscape},
    {"Backspace", kScanBackspace},
    {"Tab", kScanTab},
    {"Enter", kScanEnter},
    {"NumpadEnter", kScanEnter},
    {"ShiftLeft", kScanShift},
    {"ShiftRight", kScanRightShift},
    {"ControlLeft", kScanCtrl},
    {"ControlRight", kScanRightCtrl},
    {"AltLeft", kScanAlt},
    {"AltRight", kScanRightAlt},
    {"CapsLock", kScanCapsLock},
    {"F1", kScanF1},
    {"F2", kScanF1 + 1},
    {"F3", kScanF1 + 2},
    {"F4", kScanF1 + 3},
    {"F5", kScanF1 + 4},
    {"F6", kScanF1 + 5},
    {"F7", kScanF1 + 6},
    {"F8", kScanF1 + 7},
    {"F9", kScanF1 + 8},
    {"F10", kScanF10},
    {"F11", kScanF11},
    {"F12", kScanF12},
    {"ArrowUp", kScanUp},
    {"ArrowDown", kScanDown},
    {"ArrowLeft", kScanLeft},
    {"ArrowRight", kScanRight},
    {"Home", kScanHome},
    {"End", kScanEnd},
    {"PageUp", kScanPageUp},
    {"PageDown", kScanPageDown},
    {"Insert", kScanInsert},
    {"Delete", kScanDelete},
    {"Pause", kScanPause},
    {"IntlBackslash", kScanIsoKey},
});

// The PC character for a typed character. The glyphs shown for the control
// codes (and the house of 127) are not typed characters.
std::optional<std::uint8_t> TypedCharacter(std::string_view key) {
  // Counting code points rather than bytes lets é, two bytes long, pass as one character, while a
  // key name such as "Dead" has four points and is refused.
  const std::u32string points = DecodeUtf8(key);
  if (points.size() != 1) return std::nullopt;
  // A character the code page lacks, such as €, types nothing; no substitute is sent.
  std::optional<std::uint8_t> character = UnicodeToCp437(points[0]);
  if (!character || *character < 0x20 || *character == 0x7F) return std::nullopt;
  return character;
}

std::uint8_t ScanCodeOfPlace(std::string_view code) {
  for (const PlacedKey& placed : kPlacedKeys) {
    if (placed.code == code) return placed.scan_code;
  }
  // A character typed at an unlisted place, such as NumpadDivide, is still sent, with scan code 0.
  return 0;
}

InputEvent Key(std::uint8_t character, std::uint8_t scan_code) {
  return {InputEvent::Kind::Key, character, scan_code};
}

}  // namespace

// Tries the key's name first, then its typed character. An empty result makes the host leave the
// key to the browser, so it also decides which keys the page loses.
std::optional<InputEvent> KeystrokeFromPage(const PageKey& key) {
  std::optional<NamedKey> named;
  for (const PageKeyName& entry : kPageKeyNames) {
    if (key.key == entry.name) named = entry.key;
  }
  const std::optional<InputEvent> pc_key = named ? std::optional(PcKey(*named)) : std::nullopt;
  // Has to come before the shortcut test: a press of Ctrl itself already reports ctrl as held, and
  // that test would drop it.
  if (pc_key && pc_key->kind == InputEvent::Kind::Modifier) return pc_key;
  // Ctrl or the system key with a key are the browser's shortcuts. AltGr
  // arrives as Ctrl with Alt and types a character, which is the user's.
  if (key.meta || (key.ctrl && !key.alt)) return std::nullopt;
  // Has to come before the general return, which would send the same event as for an unshifted
  // Tab. Character 0 marks an extended key.
  if (named == NamedKey::Tab && key.shift) return Key(0, kScanTab);  // back tab
  if (pc_key) return pc_key;

  // Names such as "Dead", "CapsLock" or "Unidentified" type nothing.
  std::optional<std::uint8_t> character = TypedCharacter(key.key);
  if (!character) return std::nullopt;
  // On a German layout AltGr+Q arrives as key "@" with code "KeyQ", and becomes character 0x40
  // with scan code 0x10.
  return Key(*character, ScanCodeOfPlace(key.code));
}

// Unlike KeystrokeFromPage, this ignores layout and modifiers, so a key's down and up give the
// same place even if Shift changed between them. For 0 the host sends neither Press nor Release.
// Both Enter keys share one place.
std::uint8_t PlaceOfPageKey(std::string_view code) {
  if (const std::uint8_t typing = ScanCodeOfPlace(code); typing != 0) return typing;
  for (const PlacedKey& placed : kNamedPlaces) {
    if (placed.code == code) return placed.scan_code;
  }
  return 0;
}

// Must accept the same codes as TypedCharacter: 0x20 to 0xFF without 0x7F, 223 characters in all.
std::string TypedCharacters() {
  std::string codes;
  // The counter is an int because an 8-bit one would wrap from 0xFF to 0 and never end the loop.
  for (int code = ' '; code <= 0xFF; ++code) {
    if (code != 0x7F) codes += static_cast<char>(code);
  }
  return Cp437ToUtf8(codes);
}

// Converts the palette once per frame, so each pixel is a table lookup and a four-byte copy. The
// cursor is painted last, over the finished pixels and only in rgba; the screen itself stays
// unchanged.
void FrameToRgba(const Screen& screen, std::vector<std::uint8_t>& rgba) {
  const std::size_t pixel_count = static_cast<std::size_t>(screen.width) * screen.height;
  rgba.resize(pixel_count * 4);
  std::array<std::array<std::uint8_t, 4>, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const DacColor& entry = screen.palette[i];
    colours[i] = {WidenDac(entry.red), WidenDac(entry.green), WidenDac(entry.blue), 255};
  }
  // The smaller count keeps the loop within both buffers should the pixel store and width times
  // height disagree.
  const std::size_t shown = std::min(pixel_count, screen.pixels.size());
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& colour = colours[screen.pixels[i]];
    std::copy(colour.begin(), colour.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
  }

  // The text cursor, steady rather than blinking, so an idle page stays idle.
  const std::optional<TextCursor> cursor = TextCursorOf(screen);
  if (!cursor) return;
  const auto& colour = colours[cursor->colour];
  // Clips at the bottom and right edges only, so the cursor's top and left must not be negative.
  for (int y = cursor->top; y < cursor->top + cursor->height && y < screen.height; ++y) {
    for (int x = cursor->left; x < cursor->left + cursor->width && x < screen.width; ++x) {
      // Four bytes a pixel, row by row: at width 640, x 8 and y 14 give (14 * 640 + 8) * 4 =
      // 35872.
      const std::size_t at = (static_cast<std::size_t>(y) * screen.width + x) * 4;
      std::copy(colour.begin(), colour.end(), rgba.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
}

// Each row ends in a line feed, the last one too, so 25 rows of 80 columns give 25 * 81 = 2025
// characters. The host compares the result with the text it last showed and updates the page only
// when they differ.
std::string ScreenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows; ++row) {
    text += CellTextUtf8(screen, row);
    text += '\n';
  }
  return text;
}

}  // namespace duvo
