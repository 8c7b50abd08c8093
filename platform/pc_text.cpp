// Text between the PC character set the screen shows and the UTF-8 of the
// world outside: typed characters, scripts and names on disk.
#include "platform/internal/pc_text.h"

#include <string>

#include "platform/console.h"
#include "platform/internal/cp437_table.h"
#include "platform/internal/utf8.h"

namespace duvo {
namespace {

// What a name shows for a character the PC set does not have.
constexpr std::uint8_t kStandIn = 0xFE;  // a small square

}  // namespace

std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  // Plain ASCII first: code 0 also shows as a blank, but a blank is 32.
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  for (std::size_t code = 1; code < kCp437ToUnicode.size(); ++code) {
    if (kCp437ToUnicode[code] == code_point) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    char32_t code_point = length == 1   ? lead
                          : length == 2 ? lead & 0x1F
                          : length == 3 ? lead & 0x0F
                                        : lead & 0x07;
    bool valid = length > 0 && at + length <= text.size();
    for (int i = 1; valid && i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      valid = (next & 0xC0) == 0x80;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    // One character has one form: longer forms, the surrogates and what lies
    // past U+10FFFF are as malformed as a stray byte.
    constexpr char32_t kShortestFrom[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code_point >= kShortestFrom[length] && code_point <= 0x10FFFF &&
            !(code_point >= 0xD800 && code_point <= 0xDFFF);
    if (!valid) {
      result.push_back(U'\uFFFD');
      ++at;
      continue;
    }
    result.push_back(code_point);
    at += static_cast<std::size_t>(length);
  }
  return result;
}

std::string NameOnScreen(std::string_view name_on_disk) {
  std::string shown;
  shown.reserve(name_on_disk.size());
  for (const char32_t code_point : DecodeUtf8(name_on_disk)) {
    // Control characters keep their own codes, which the screen shows as
    // the set's pictures for them.
    if (code_point < 0x20 || code_point == 0x7F) {
      shown += static_cast<char>(code_point);
    } else {
      shown += static_cast<char>(UnicodeToCp437(code_point).value_or(kStandIn));
    }
  }
  return shown;
}

std::string NameOnDisk(std::string_view pc_text) {
  std::string name;
  name.reserve(pc_text.size());
  for (const char character : pc_text) {
    // Code 0 shows as a blank, but nothing types it.
    const auto code = static_cast<std::uint8_t>(character);
    AppendUtf8(name, code == 0 ? U'\0' : kCp437ToUnicode[code]);
  }
  return name;
}

}  // namespace duvo
