// The keys of the MSX keyboard by their place in its matrix, as the
// international layout has them. Each key's value is its row times eight
// plus its bit: row 0 bit 0 is "0", row 8 bit 7 is RIGHT. DeadKey is the
// accent key beside the slash. Rows 9 and 10 are the numeric keypad, which
// this machine does not have.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace duvo::msx {

// clang-format off
enum class MsxKey : std::uint8_t {
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7,                 // row 0
  Digit8, Digit9, Minus, Equals, Backslash, LeftBracket, RightBracket, Semicolon,  // row 1
  Quote, Backquote, Comma, Period, Slash, DeadKey, A, B,                          // row 2
  C, D, E, F, G, H, I, J,                                                         // row 3
  K, L, M, N, O, P, Q, R,                                                         // row 4
  S, T, U, V, W, X, Y, Z,                                                         // row 5
  Shift, Ctrl, Graph, Caps, Code, F1, F2, F3,                                     // row 6
  F4, F5, Esc, Tab, Stop, Bs, Select, Return,                                     // row 7
  Space, Home, Ins, Del, Left, Up, Down, Right,                                   // row 8
};
// clang-format on

inline constexpr int kMsxKeyCount = static_cast<int>(MsxKey::Right) + 1;

struct MatrixPosition {
  int row;
  int bit;
};

constexpr MatrixPosition matrixPosition(MsxKey key) {
  return {static_cast<int>(key) / 8, static_cast<int>(key) % 8};
}

// The name printed on the key: "A", "7", ";", "SPACE", "RETURN", "F1", ...
std::string_view msxKeyName(MsxKey key);
// The key with that name, in capitals as msxKeyName gives it.
std::optional<MsxKey> msxKeyNamed(std::string_view name);

}  // namespace duvo::msx
