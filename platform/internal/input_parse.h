// How a typed line becomes the value a line input returns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace duvo {

// Leading blanks and tabs and trailing blanks go. A leading double quote
// takes the text up to the next one (or the rest of the line when there is
// none). Nothing when the line must be typed again: a comma outside quotes,
// or text after the closing quote.
std::optional<std::string> ParseInputLine(std::string_view line);

}  // namespace duvo
