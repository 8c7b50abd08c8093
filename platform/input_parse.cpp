#include "platform/internal/input_parse.h"

namespace duvo {

std::optional<std::string> ParseInputLine(std::string_view line) {
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::string();
  line.remove_prefix(first);
  std::size_t last = line.find_last_not_of(' ');
  line = line.substr(0, last + 1);

  if (line.front() != '"') {
    if (line.find(',') != std::string_view::npos) return std::nullopt;
    return std::string(line);
  }
  std::string_view quoted = line.substr(1);
  std::size_t closing = quoted.find('"');
  if (closing == std::string_view::npos) return std::string(quoted);
  std::string_view after = quoted.substr(closing + 1);
  if (after.find_first_not_of(" \t") != std::string_view::npos) return std::nullopt;
  return std::string(quoted.substr(0, closing));
}

}  // namespace duvo
