// The keyboard's matrix of held keys: eleven rows of eight, a bit low while
// its key is held, as the PPI's port B reads a row.
#pragma once

#include <array>
#include <cstdint>

namespace duvo::msx {

class KeyboardMatrix {
 public:
  static constexpr int kRows = 11;

  // Positions outside the matrix are ignored.
  void press(int row, int bit) { change(row, bit, true); }
  void release(int row, int bit) { change(row, bit, false); }
  void releaseAll() { rows_.fill(0xFF); }

  // A row as port B reads it; rows 11-15 have no keys and read FFh.
  std::uint8_t row(int index) const {
    return index >= 0 && index < kRows ? rows_[static_cast<std::size_t>(index)] : 0xFF;
  }

 private:
  void change(int row, int bit, bool held) {
    if (row < 0 || row >= kRows || bit < 0 || bit > 7) return;
    const auto mask = static_cast<std::uint8_t>(1 << bit);
    std::uint8_t& bits = rows_[static_cast<std::size_t>(row)];
    bits = held ? static_cast<std::uint8_t>(bits & ~mask) : static_cast<std::uint8_t>(bits | mask);
  }

  std::array<std::uint8_t, kRows> rows_ = [] {
    std::array<std::uint8_t, kRows> rows{};
    rows.fill(0xFF);
    return rows;
  }();
};

}  // namespace duvo::msx
