// What the browser host works out without a browser: the page's key events
// as PC keystrokes, and a frame as RGBA pixels and as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace duvo {

struct Screen;

// A keydown event as the page sees it.
struct PageKey {
  std::string key;   // the character typed (UTF-8), or the key's name ("ArrowUp")
  std::string code;  // the key's place on the keyboard ("KeyA"), whatever the layout
  bool shift = false, ctrl = false, alt = false, meta = false;
};

// The keystroke a PC keyboard gives for this key, or nothing for a key that
// stays the browser's (shortcuts, characters the PC cannot show, dead keys).
std::optional<InputEvent> KeystrokeFromPage(const PageKey& key);

// The place of the key a page's event names (KeyboardEvent.code) as the
// PC's scan code, for what reads keys as held (the built-in MSX machine):
// the typing keys as a US keyboard has them, the named keys, Shift, Ctrl
// and Alt on either side, Caps Lock, Pause and the key left of Z on a
// 102-key keyboard; 0 for a key with no such place.
std::uint8_t PlaceOfPageKey(std::string_view code);

// Every character that a key can type (KeystrokeFromPage gives it a PC
// code), as UTF-8: codes 32 to 255 but the house of 127.
std::string TypedCharacters();

// The frame as the monitor shows it, four bytes a pixel, with the text
// cursor in mode 0 while a line is being edited.
void FrameToRgba(const Screen& screen, std::vector<std::uint8_t>& rgba);

// The text cells as UTF-8, one line a text row, each as wide as the mode's
// columns.
std::string ScreenText(const Screen& screen);

}  // namespace duvo
