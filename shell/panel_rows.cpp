#include "shell/panel_rows.h"

#include <string>

#include "platform/console.h"
#include "shell/shell_data.h"

namespace duvo {

namespace {

constexpr std::size_t kAddressRowWidth = 48;  // then ">"
constexpr std::size_t kAddressLabelWidth = std::string_view("<  E-mail       : ").size();
static_assert(kAddressLabelWidth + std::string_view(kMakerEmail).size() <= kAddressRowWidth &&
                  kAddressLabelWidth + std::string_view(kMakerWeb).size() <= kAddressRowWidth,
              "a maker's address does not fit its panel row");

void WriteAddressRow(std::string_view label, std::string_view address) {
  std::string line(label);
  line += address;
  line.resize(kAddressRowWidth, ' ');
  line += '>';
  WriteText(line);
}

}  // namespace

void WritePanelRows(std::span<const PanelRow> rows) {
  int row_number = kPanelFirstRow;
  for (const auto& row : rows) {
    MoveCursor(row_number++, kPanelColumn);
    switch (row.field) {
      case Field::None:
        WriteText(row.text);
        break;
      case Field::Version:
        WriteText(row.text, End::None);
        WriteText(VersionText, End::None);
        WriteText(row.after_field);
        break;
      case Field::MakerEmail:
        WriteAddressRow(row.text, kMakerEmail);
        break;
      case Field::MakerWeb:
        WriteAddressRow(row.text, kMakerWeb);
        break;
    }
  }
}

}  // namespace duvo
