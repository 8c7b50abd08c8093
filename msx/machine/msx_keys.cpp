#include "msx/machine/msx_keys.h"

#include <array>

namespace duvo::msx {

namespace {

// In the order of the matrix, so that a key's value is its index.
constexpr std::array<std::string_view, kMsxKeyCount> kNames{
    "0",     "1",    "2",     "3",    "4",    "5",    "6",      "7",       // row 0
    "8",     "9",    "-",     "=",    "\\",   "[",    "]",      ";",       // row 1
    "'",     "`",    ",",     ".",    "/",    "DEAD", "A",      "B",       // row 2
    "C",     "D",    "E",     "F",    "G",    "H",    "I",      "J",       // row 3
    "K",     "L",    "M",     "N",    "O",    "P",    "Q",      "R",       // row 4
    "S",     "T",    "U",     "V",    "W",    "X",    "Y",      "Z",       // row 5
    "SHIFT", "CTRL", "GRAPH", "CAPS", "CODE", "F1",   "F2",     "F3",      // row 6
    "F4",    "F5",   "ESC",   "TAB",  "STOP", "BS",   "SELECT", "RETURN",  // row 7
    "SPACE", "HOME", "INS",   "DEL",  "LEFT", "UP",   "DOWN",   "RIGHT",   // row 8
};

}  // namespace

std::string_view msxKeyName(MsxKey key) {
  return kNames[static_cast<std::size_t>(key)];
}

std::optional<MsxKey> msxKeyNamed(std::string_view name) {
  for (std::size_t index = 0; index < kNames.size(); ++index) {
    if (kNames[index] == name) return static_cast<MsxKey>(index);
  }
  return std::nullopt;
}

}  // namespace duvo::msx
