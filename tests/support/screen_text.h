// A screen's text row as a test compares it.
#pragma once

#include <string>

#include "platform/internal/screen.h"

namespace duvo::testing {

// The row's characters as stored (code page 437), every column.
inline std::string ScreenRowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns; ++column) {
    text += static_cast<char>(screen.cell(row, column).character);
  }
  return text;
}

// The same with the trailing blanks cut.
inline std::string ScreenRowTrimmed(const Screen& screen, int row) {
  std::string text = ScreenRowText(screen, row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace duvo::testing
