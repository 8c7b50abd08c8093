#include "platform/hosts/terminal/terminal_input.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>

#include "platform/hosts/shared/key_names.h"
#include "platform/hosts/shared/named_keys.h"

namespace duvo {
namespace {

constexpr char kEscape = '\x1b';

struct CodedKey {
  int code;
  NamedKey key;
};

// The kitty protocol's numbers for keys that type no character
// (CSI number u).
constexpr auto kKittyKeys = std::to_array<CodedKey>({
    {27, NamedKey::Esc},        {13, NamedKey::Enter},         {9, NamedKey::Tab},
    {127, NamedKey::Backspace}, {8, NamedKey::Backspace},      {57358, NamedKey::CapsLock},
    {57362, NamedKey::Pause},   {57441, NamedKey::Shift},      {57442, NamedKey::Ctrl},
    {57443, NamedKey::Alt},     {57447, NamedKey::RightShift}, {57448, NamedKey::RightCtrl},
    {57449, NamedKey::AltGr},   {57453, NamedKey::AltGr},      {57414, NamedKey::Enter},
    {57417, NamedKey::Left},    {57418, NamedKey::Right},      {57419, NamedKey::Up},
    {57420, NamedKey::Down},    {57421, NamedKey::PageUp},     {57422, NamedKey::PageDown},
    {57423, NamedKey::Home},    {57424, NamedKey::End},        {57425, NamedKey::Insert},
    {57426, NamedKey::Delete},
});

// The keypad's signs (KP_0 is 57399, then 1-9, decimal, divide, multiply,
// subtract, add; KP_EQUAL is 57415): as the keys that type them.
constexpr std::string_view kKittyKeypadSigns = "0123456789./*-+";
constexpr int kKittyKeypadFirst = 57399;
constexpr int kKittyKeypadEqual = 57415;

// CSI number ~, in xterm's, the VT220's and the Linux console's numbering.
constexpr auto kTildeKeys = std::to_array<CodedKey>({
    {1, NamedKey::Home},   {2, NamedKey::Insert},   {3, NamedKey::Delete}, {4, NamedKey::End},
    {5, NamedKey::PageUp}, {6, NamedKey::PageDown}, {7, NamedKey::Home},   {8, NamedKey::End},
    {11, NamedKey::F1},    {12, NamedKey::F2},      {13, NamedKey::F3},    {14, NamedKey::F4},
    {15, NamedKey::F5},    {17, NamedKey::F6},      {18, NamedKey::F7},    {19, NamedKey::F8},
    {20, NamedKey::F9},    {21, NamedKey::F10},     {23, NamedKey::F11},   {24, NamedKey::F12},
});

// CSI 1;modifiers letter, and SS3 letter.
constexpr auto kLetterKeys = std::to_array<CodedKey>({
    {'A', NamedKey::Up},
    {'B', NamedKey::Down},
    {'C', NamedKey::Right},
    {'D', NamedKey::Left},
    {'H', NamedKey::Home},
    {'F', NamedKey::End},
    {'P', NamedKey::F1},
    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},
    {'S', NamedKey::F4},
    {'M', NamedKey::Enter},  // the keypad's, in its application mode
});

// The keypad in its application mode: SS3 j to SS3 y.
constexpr std::string_view kApplicationKeypad = "*+,-./0123456789";
constexpr char kApplicationKeypadFirst = 'j';

std::optional<NamedKey> Find(std::span<const CodedKey> keys, int code) {
  for (const CodedKey& key : keys) {
    if (key.code == code) return key.key;
  }
  return std::nullopt;
}

TerminalKey Named(NamedKey key) {
  return {TerminalKey::Action::Press, PcKey(key)};
}

// A character as a US keyboard types it: its place, and Shift where it
// takes Shift.
TerminalKey Typed(std::uint8_t character) {
  TerminalKey key{TerminalKey::Action::Press, KeyForCharacter(character)};
  key.shift = TypedWithShift(character);
  return key;
}

// One byte as a key: the control characters of Enter, Backspace, Tab and
// Ctrl with a letter, and the printable ones.
std::optional<TerminalKey> ByteKey(unsigned char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return Named(NamedKey::Enter);
    case 8:
    case 127:
      return Named(NamedKey::Backspace);
    case '\t':
      return Named(NamedKey::Tab);
    case kEscape:
      return Named(NamedKey::Esc);
    default:
      break;
  }
  if (byte >= 1 && byte <= 26) {
    // Ctrl with a letter: the letter's place, the control character typed.
    TerminalKey key = Typed(static_cast<std::uint8_t>('a' + byte - 1));
    key.key.character = byte;
    key.ctrl = true;
    return key;
  }
  if (byte >= 0x20 && byte < 0x7F) return Typed(byte);
  return std::nullopt;
}

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// starts none.
std::size_t Utf8Length(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

void ApplyModifiers(int value, TerminalKey& key) {
  // The value is 1 + the modifiers' bits: Shift 1, Alt 2, Ctrl 4.
  const int bits = value > 0 ? value - 1 : 0;
  key.shift = key.shift || (bits & 1) != 0;
  key.alt = key.alt || (bits & 2) != 0;
  key.ctrl = key.ctrl || (bits & 4) != 0;
}

// The sub-fields of one field: numbers separated by colons, -1 where empty.
std::vector<int> SubFields(std::string_view field) {
  std::vector<int> numbers;
  for (;;) {
    const std::size_t colon = field.find(':');
    const std::string_view part = field.substr(0, colon);
    int number = -1;
    if (!part.empty()) {
      const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
      if (error != std::errc() || end != part.data() + part.size()) number = -1;
    }
    numbers.push_back(number);
    if (colon == std::string_view::npos) return numbers;
    field.remove_prefix(colon + 1);
  }
}

std::vector<std::vector<int>> Fields(std::string_view parameters) {
  std::vector<std::vector<int>> fields;
  for (;;) {
    const std::size_t semicolon = parameters.find(';');
    fields.push_back(SubFields(parameters.substr(0, semicolon)));
    if (semicolon == std::string_view::npos) return fields;
    parameters.remove_prefix(semicolon + 1);
  }
}

int At(const std::vector<std::vector<int>>& fields, std::size_t field, std::size_t sub) {
  if (field >= fields.size() || sub >= fields[field].size()) return -1;
  return fields[field][sub];
}

// The modifiers and the event's kind of the second field (modifiers:kind).
void ApplyModifierField(const std::vector<std::vector<int>>& fields, TerminalKey& key) {
  ApplyModifiers(At(fields, 1, 0), key);
  switch (At(fields, 1, 1)) {
    case 2:
      key.action = TerminalKey::Action::Repeat;
      break;
    case 3:
      key.action = TerminalKey::Action::Release;
      break;
    default:
      key.action = TerminalKey::Action::Press;
  }
}

// A kitty key number (CSI code:shifted:base ; modifiers:kind u).
std::optional<TerminalKey> KittyKey(const std::vector<std::vector<int>>& fields) {
  const int code = At(fields, 0, 0), shifted = At(fields, 0, 1), base = At(fields, 0, 2);
  TerminalKey key;
  if (const auto named = Find(kKittyKeys, code)) {
    key = Named(*named);
  } else if (code >= kKittyKeypadFirst &&
             code < kKittyKeypadFirst + static_cast<int>(kKittyKeypadSigns.size())) {
    key = Typed(static_cast<std::uint8_t>(kKittyKeypadSigns[code - kKittyKeypadFirst]));
  } else if (code == kKittyKeypadEqual) {
    key = Typed('=');
  } else if (code >= 0x20 && code < 0x7F) {
    key = Typed(static_cast<std::uint8_t>(code));
  } else if (code >= 0xA0 && code < 57344) {
    const auto character = UnicodeToCp437(static_cast<char32_t>(code));
    if (!character) return std::nullopt;
    key = {TerminalKey::Action::Press, KeyForCharacter(*character)};
  } else {
    return std::nullopt;
  }
  // The key's place on a US keyboard, whatever the layout gave.
  if (base >= 0x20 && base < 0x7F) key.key.scan_code = KeyForCharacter(base & 0xFF).scan_code;
  ApplyModifierField(fields, key);
  if (key.key.kind == InputEvent::Kind::Key && key.key.character >= 0x20) {
    if (key.shift && shifted > 0) {
      if (const auto character = UnicodeToCp437(static_cast<char32_t>(shifted))) {
        key.key.character = *character;
      }
    }
    if (key.ctrl && key.key.character >= 'a' && key.key.character <= 'z') {
      key.key.character = static_cast<std::uint8_t>(key.key.character - 'a' + 1);
    }
  }
  return key;
}

}  // namespace

std::string PushKeyboardFlags(int flags) {
  return "\x1b[>" + std::to_string(flags) + "u";
}

void TerminalInput::feed(std::string_view bytes) {
  pending_.append(bytes);
  for (std::size_t used; !pending_.empty() && (used = parseOne(false)) > 0;)
    pending_.erase(0, used);
}

void TerminalInput::endPause() {
  while (!pending_.empty()) pending_.erase(0, parseOne(true));
}

std::vector<TerminalReport> TerminalInput::take() {
  std::vector<TerminalReport> reports;
  reports.swap(reports_);
  return reports;
}

void TerminalInput::addKey(const TerminalKey& key) {
  reports_.push_back({TerminalReport::Kind::Key, key, 0});
}

// A key that is no escape sequence at the start of bytes: a UTF-8
// character or one byte. used is how many bytes it took, 0 while the rest of
// a character is still to come.
struct PlainKey {
  std::optional<TerminalKey> key;
  std::size_t used = 0;
};

PlainKey ParsePlainKey(std::string_view bytes, bool at_pause) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = Utf8Length(byte);
  if (length == 0) return {ByteKey(byte), 1};
  if (bytes.size() < length) return {std::nullopt, at_pause ? std::size_t{1} : 0};
  PlainKey plain{std::nullopt, length};
  const std::u32string points = DecodeUtf8(bytes.substr(0, length));
  if (points.size() == 1) {
    if (const auto character = UnicodeToCp437(points[0])) {
      plain.key = TerminalKey{TerminalKey::Action::Press, KeyForCharacter(*character)};
    }
  }
  return plain;
}

std::size_t TerminalInput::parseOne(bool at_pause) {
  if (pending_[0] == kEscape) return parseEscape(at_pause);
  const PlainKey plain = ParsePlainKey(pending_, at_pause);
  if (plain.key) addKey(*plain.key);
  return plain.used;
}

std::size_t TerminalInput::parseEscape(bool at_pause) {
  // A lone escape, or the start of a sequence broken off: the Esc key.
  const auto escape_alone = [&] {
    addKey(Named(NamedKey::Esc));
    return std::size_t{1};
  };
  if (pending_.size() < 2) return at_pause ? escape_alone() : 0;
  const char introducer = pending_[1];
  if (introducer == '[') {
    // The Linux console's F1-F5 are ESC [ [ A to E.
    if (pending_.size() >= 3 && pending_[2] == '[') {
      if (pending_.size() < 4) return at_pause ? escape_alone() : 0;
      const char letter = pending_[3];
      if (letter >= 'A' && letter <= 'E') {
        addKey(Named(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (letter - 'A'))));
      }
      return 4;
    }
    // Parameters and intermediates, then the final byte.
    for (std::size_t at = 2; at < pending_.size(); ++at) {
      const auto byte = static_cast<unsigned char>(pending_[at]);
      if (byte >= 0x40 && byte <= 0x7E) return parseCsi(at);
      if (byte < 0x20 || byte > 0x3F) return escape_alone();
    }
    return at_pause ? escape_alone() : 0;
  }
  if (introducer == 'O') {
    if (pending_.size() < 3) return at_pause ? escape_alone() : 0;
    const char letter = pending_[2];
    if (const auto named = Find(kLetterKeys, letter)) {
      addKey(Named(*named));
    } else if (letter == 'X') {
      addKey(Typed('='));
    } else if (letter >= kApplicationKeypadFirst &&
               letter < kApplicationKeypadFirst + static_cast<int>(kApplicationKeypad.size())) {
      addKey(
          Typed(static_cast<std::uint8_t>(kApplicationKeypad[letter - kApplicationKeypadFirst])));
    }
    return 3;
  }
  if (introducer == kEscape) return escape_alone();
  // An escape before a key is that key with Alt, as xterm sends it.
  const PlainKey plain = ParsePlainKey(std::string_view(pending_).substr(1), at_pause);
  if (plain.used == 0) return 0;
  if (plain.key) {
    TerminalKey key = *plain.key;
    key.alt = true;
    addKey(key);
  }
  return 1 + plain.used;
}

std::size_t TerminalInput::parseCsi(std::size_t final_at) {
  const char final_byte = pending_[final_at];
  std::string_view parameters = std::string_view(pending_).substr(2, final_at - 2);
  const char marker = parameters.empty() ? '\0' : parameters[0];
  const bool marked = marker == '?' || marker == '>' || marker == '<' || marker == '=';
  if (marked) parameters.remove_prefix(1);
  const auto fields = Fields(parameters);
  const std::size_t used = final_at + 1;
  if (marker == '?') {
    if (final_byte == 'u') {
      reports_.push_back({TerminalReport::Kind::KeyboardFlags, {}, std::max(0, At(fields, 0, 0))});
    } else if (final_byte == 'c') {
      reports_.push_back({TerminalReport::Kind::DeviceAttributes, {}, 0});
    }
    return used;
  }
  if (marked) return used;
  std::optional<TerminalKey> key;
  if (final_byte == 'u') {
    key = KittyKey(fields);
  } else if (final_byte == '~') {
    if (const auto named = Find(kTildeKeys, At(fields, 0, 0))) key = Named(*named);
  } else if (final_byte == 'Z') {
    key = Named(NamedKey::Tab);
    key->shift = true;
  } else if (const auto named = Find(kLetterKeys, final_byte);
             named && final_byte != 'M' && At(fields, 0, 0) <= 1) {
    // A report of the cursor's place (CSI row;column R) is no F3.
    key = Named(*named);
  }
  if (!key) return used;
  if (final_byte != 'u') ApplyModifierField(fields, *key);
  addKey(*key);
  return used;
}

}  // namespace duvo
