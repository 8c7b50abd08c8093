// Boxed panel lines: 49 characters ("<", 47, ">") at column 2 from row 8.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/version.h"

namespace duvo {

// What a row shows after its fixed text, if anything.
enum class Field {
  None,
  Version,     // VersionText, then the row's closing text
  MakerEmail,  // the address, blanks up to 48 characters, ">"
  MakerWeb,
};

struct PanelRow {
  std::string_view text;
  Field field = Field::None;
  std::string_view after_field = {};
};

inline constexpr std::string_view kEmptyRow = "<                                               >";
inline constexpr std::string_view kClosingRow = "< --------------------------------------------- >";

inline constexpr int kPanelFirstRow = 8;
inline constexpr int kPanelColumn = 2;

inline constexpr std::size_t kPanelRowWidth = 49;

// Whether every row, its field filled in, is kPanelRowWidth wide (the
// addresses are padded by the writer).
constexpr bool AllRowsBoxed(std::span<const PanelRow> rows) {
  for (const auto& row : rows) {
    std::size_t width = row.text.size() + row.after_field.size();
    if (row.field == Field::Version) width += kVersion.size();
    if (row.field == Field::MakerEmail || row.field == Field::MakerWeb) width = kPanelRowWidth;
    if (width != kPanelRowWidth) return false;
  }
  return true;
}

// Each row on its own line, in the current colours.
void WritePanelRows(std::span<const PanelRow> rows);

}  // namespace duvo
