#include "platform/hosts/browser_page.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/hosts/key_names.h"
#include "platform/hosts/rgb_frame.h"
#include "platform/internal/fonts.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/screen.h"

namespace duvo {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t character;
  std::uint8_t scan_code;
};

// Keys the page names rather than types (KeyboardEvent.key values).
constexpr auto kNamedKeys = std::to_array<NamedKey>({
    {"Enter", 13, kScanEnter},   {"Escape", 27, kScanEscape},   {"Backspace", 8, kScanBackspace},
    {"Tab", 9, kScanTab},        {"ArrowUp", 0, kScanUp},       {"ArrowDown", 0, kScanDown},
    {"ArrowLeft", 0, kScanLeft}, {"ArrowRight", 0, kScanRight}, {"Home", 0, kScanHome},
    {"End", 0, kScanEnd},        {"PageUp", 0, kScanPageUp},    {"PageDown", 0, kScanPageDown},
    {"Insert", 0, kScanInsert},  {"Delete", 0, kScanDelete},    {"F1", 0, kScanF1},
    {"F2", 0, kScanF1 + 1},      {"F3", 0, kScanF1 + 2},        {"F4", 0, kScanF1 + 3},
    {"F5", 0, kScanF1 + 4},      {"F6", 0, kScanF1 + 5},        {"F7", 0, kScanF1 + 6},
    {"F8", 0, kScanF1 + 7},      {"F9", 0, kScanF1 + 8},        {"F10", 0, kScanF10},
});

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

struct ModifierKey {
  std::string_view name;
  std::uint8_t scan_code;
};

// AltGr counts as the right Alt key.
constexpr auto kModifierKeys = std::to_array<ModifierKey>({
    {"Shift", 0x2A},
    {"Control", 0x1D},
    {"Alt", 0x38},
    {"AltGraph", 0x38},
});

// The PC character for a typed character. The glyphs shown for the control
// codes (and the house of 127) are not typed characters.
std::optional<std::uint8_t> TypedCharacter(std::string_view key) {
  const std::u32string points = DecodeUtf8(key);
  if (points.size() != 1) return std::nullopt;
  std::optional<std::uint8_t> character = UnicodeToCp437(points[0]);
  if (!character || *character < 0x20 || *character == 0x7F) return std::nullopt;
  return character;
}

std::uint8_t ScanCodeOfPlace(std::string_view code) {
  for (const PlacedKey& placed : kPlacedKeys) {
    if (placed.code == code) return placed.scan_code;
  }
  return 0;
}

InputEvent Key(std::uint8_t character, std::uint8_t scan_code) {
  return {InputEvent::Kind::Key, character, scan_code};
}

}  // namespace

std::optional<InputEvent> KeystrokeFromPage(const PageKey& key) {
  for (const ModifierKey& modifier : kModifierKeys) {
    if (key.key == modifier.name)
      return InputEvent{InputEvent::Kind::Modifier, 0, modifier.scan_code};
  }
  // Ctrl or the system key with a key are the browser's shortcuts. AltGr
  // arrives as Ctrl with Alt and types a character, which is the user's.
  if (key.meta || (key.ctrl && !key.alt)) return std::nullopt;

  if (key.key == "F11") return Key(0, kScanF11);
  if (key.key == "F12") return Key(0, kScanF12);
  for (const NamedKey& named : kNamedKeys) {
    if (key.key != named.name) continue;
    if (named.scan_code == kScanTab && key.shift) return Key(0, kScanTab);  // back tab
    return Key(named.character, named.scan_code);
  }

  // Names such as "Dead", "CapsLock" or "Unidentified" type nothing.
  std::optional<std::uint8_t> character = TypedCharacter(key.key);
  if (!character) return std::nullopt;
  return Key(*character, ScanCodeOfPlace(key.code));
}

void FrameToRgba(const Screen& screen, std::vector<std::uint8_t>& rgba) {
  const std::size_t pixel_count = static_cast<std::size_t>(screen.width) * screen.height;
  rgba.resize(pixel_count * 4);
  std::array<std::array<std::uint8_t, 4>, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const DacColor& entry = screen.palette[i];
    colours[i] = {WidenDac(entry.red), WidenDac(entry.green), WidenDac(entry.blue), 255};
  }
  const std::size_t shown = std::min(pixel_count, screen.pixels.size());
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& colour = colours[screen.pixels[i]];
    std::copy(colour.begin(), colour.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
  }

  // The text screen's cursor: the cell's two bottom pixel rows in its
  // foreground colour, steady rather than blinking, so an idle page stays idle.
  if (screen.mode != 0 || !screen.cursor_visible) return;
  if (screen.cursor_row < 1 || screen.cursor_row > screen.rows || screen.cursor_column < 1 ||
      screen.cursor_column > screen.columns || screen.cells.empty()) {
    return;
  }
  const auto& colour = colours[screen.cell(screen.cursor_row, screen.cursor_column).foreground];
  const int left = (screen.cursor_column - 1) * screen.cell_width;
  const int bottom = screen.cursor_row * screen.cell_height;
  for (int y = bottom - 2; y < bottom && y < screen.height; ++y) {
    for (int x = left; x < left + screen.cell_width && x < screen.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * screen.width + x) * 4;
      std::copy(colour.begin(), colour.end(), rgba.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
}

std::string ScreenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows; ++row) {
    text += CellTextUtf8(screen, row);
    text += '\n';
  }
  return text;
}

}  // namespace duvo
