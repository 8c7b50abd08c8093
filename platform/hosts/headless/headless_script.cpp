#include "platform/hosts/headless/headless_script.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/hosts/shared/key_names.h"
#include "platform/hosts/shared/named_keys.h"

namespace duvo {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view TrimmedLeft(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view Trimmed(std::string_view text) {
  text = TrimmedLeft(text);
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::optional<double> Seconds(std::string_view text) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(seconds) ||
      seconds < 0) {
    return std::nullopt;
  }
  return seconds;
}

// The largest window a screenshot may stand for.
constexpr int kLargestSide = 8192;

// "WIDTHxHEIGHT", each from 1 to kLargestSide.
std::optional<std::pair<int, int>> WindowSize(std::string_view text) {
  const auto by = text.find('x');
  if (by == std::string_view::npos) return std::nullopt;
  const auto number = [](std::string_view digits) -> std::optional<int> {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        value < 1 || value > kLargestSide) {
      return std::nullopt;
    }
    return value;
  };
  const auto width = number(text.substr(0, by));
  const auto height = number(text.substr(by + 1));
  if (!width || !height) return std::nullopt;
  return std::pair{*width, *height};
}

[[noreturn]] void Refuse(const std::string& script_name, int line_number, std::string_view line,
                         const std::string& why) {
  throw std::invalid_argument(script_name + ":" + std::to_string(line_number) + ": " + why + ": " +
                              std::string(line));
}

InputEvent WithKind(InputEvent event, InputEvent::Kind kind) {
  event.kind = kind;
  event.character = 0;
  return event;
}

// Keys as the window gives them: a key's Press as it goes down, its
// keystroke, its Release as it comes up; a modifier released with no other
// key pressed since its press is a lone one.
class KeySteps {
 public:
  explicit KeySteps(Script& script) : script_(script) {}

  void press(const InputEvent& key, double time) {
    const bool modifier = key.kind == InputEvent::Kind::Modifier;
    lone_ = modifier && lone_ == kNone ? key.scan_code : kNone;
    if (key.scan_code != 0) add(WithKind(key, InputEvent::Kind::Press), time);
    if (key.kind == InputEvent::Kind::Key) add(key, time);
  }

  void release(const InputEvent& key, double time) {
    if (key.scan_code != 0) add(WithKind(key, InputEvent::Kind::Release), time);
    if (lone_ != key.scan_code) return;
    add(key, time);
    lone_ = kNone;
  }

  // A keystroke alone, as typed text gives it.
  void type(const InputEvent& key, double time) {
    lone_ = kNone;
    add(key, time);
  }

 private:
  void add(const InputEvent& event, double time) {
    script_.steps.push_back({ScriptStep::Kind::Key, time, event, {}});
  }

  static constexpr int kNone = -1;
  Script& script_;
  int lone_ = kNone;  // the scan code of a modifier pressed with nothing after it
};

}  // namespace

Script ParseScript(const std::string& text, const std::string& script_name) {
  Script script;
  KeySteps keys(script);
  double time = 0;
  int line_number = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::string_view command_line = TrimmedLeft(line);
    if (command_line.empty() || command_line.front() == '#') continue;

    const auto blank = command_line.find_first_of(kBlanks);
    const std::string_view command = command_line.substr(0, blank);
    // type keeps its text exactly, blanks included; the others trim theirs.
    const std::string_view raw_argument =
        blank == std::string_view::npos ? std::string_view{} : command_line.substr(blank + 1);
    const std::string_view argument = Trimmed(raw_argument);

    if (command == "wait") {
      const auto seconds = Seconds(argument);
      if (!seconds) Refuse(script_name, line_number, line, "wait needs a number of seconds");
      time += *seconds;
    } else if (command == "key" || command == "press" || command == "release") {
      const auto key = KeyNamed(argument);
      if (!key) Refuse(script_name, line_number, line, "no such key");
      if (command != "key" && key->scan_code == 0)
        Refuse(script_name, line_number, line, "a character no key types");
      if (command != "release") keys.press(*key, time);
      if (command != "press") keys.release(*key, time);
    } else if (command == "type") {
      for (const char32_t code_point : DecodeUtf8(raw_argument)) {
        if (code_point == U'\uFFFD') Refuse(script_name, line_number, line, "not UTF-8 text");
        const auto character = UnicodeToCp437(code_point);
        if (!character && code_point != U'\t')
          Refuse(script_name, line_number, line, "a character no key types");
        const InputEvent key =
            code_point == U'\t' ? PcKey(NamedKey::Tab) : KeyForCharacter(*character);
        keys.type(key, time);
      }
    } else if (command == "screenshot" || command == "text") {
      std::string_view file = argument;
      std::pair<int, int> size{0, 0};
      // A screenshot's last word may be the size of the window it stands for.
      if (const auto blank = argument.find_last_of(kBlanks);
          command == "screenshot" && blank != std::string_view::npos) {
        const std::string_view last = argument.substr(blank + 1);
        if (const auto window = WindowSize(last)) {
          size = *window;
          file = Trimmed(argument.substr(0, blank));
        } else if (last.find_first_not_of("0123456789x") == std::string_view::npos &&
                   last.find('x') != std::string_view::npos) {
          Refuse(script_name, line_number, line,
                 "a window size is WIDTHxHEIGHT, each from 1 to " + std::to_string(kLargestSide));
        }
      }
      if (file.empty())
        Refuse(script_name, line_number, line, std::string(command) + " needs a file name");
      script.steps.push_back(
          {command == "text" ? ScriptStep::Kind::Text : ScriptStep::Kind::Screenshot,
           time,
           {},
           std::string(file),
           size.first,
           size.second});
    } else {
      Refuse(script_name, line_number, line, "unknown command");
    }
  }
  script.end_seconds = time;
  return script;
}

}  // namespace duvo
