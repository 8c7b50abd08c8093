// The terminal's keys without a terminal: the bytes a terminal sends, in
// the legacy forms and in the kitty keyboard protocol, as keys and answers;
// and the hold that stands in for releases where the terminal sends none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hosts/terminal/key_hold.h"
#include "platform/hosts/terminal/terminal_input.h"
#include "platform/internal/keyboard.h"

namespace duvo {
namespace {

using Action = TerminalKey::Action;
using Kind = InputEvent::Kind;

struct Expected {
  Action action;
  Kind kind;
  int character, scan_code;
  bool shift = false, ctrl = false, alt = false;
};

TerminalReport KeyReport(const Expected& key) {
  TerminalKey terminal_key{key.action,
                           {key.kind, static_cast<std::uint8_t>(key.character),
                            static_cast<std::uint8_t>(key.scan_code)},
                           key.shift,
                           key.ctrl,
                           key.alt};
  return {TerminalReport::Kind::Key, terminal_key, 0};
}

std::string Describe(const std::vector<TerminalReport>& reports) {
  std::string text;
  for (const TerminalReport& report : reports) {
    if (report.kind == TerminalReport::Kind::DeviceAttributes) {
      text += "[attributes] ";
      continue;
    }
    if (report.kind == TerminalReport::Kind::KeyboardFlags) {
      text += "[flags " + std::to_string(report.flags) + "] ";
      continue;
    }
    const TerminalKey& key = report.key;
    text += "[" + std::to_string(static_cast<int>(key.action)) + " kind " +
            std::to_string(static_cast<int>(key.key.kind)) + " " +
            std::to_string(key.key.character) + " " + std::to_string(key.key.scan_code) +
            (key.shift ? " shift" : "") + (key.ctrl ? " ctrl" : "") + (key.alt ? " alt" : "") +
            "] ";
  }
  return text;
}

struct InputCase {
  std::string name;
  std::string bytes;
  std::vector<TerminalReport> reports;
};

TerminalReport Attributes() {
  return {TerminalReport::Kind::DeviceAttributes, {}, 0};
}
TerminalReport Flags(int flags) {
  return {TerminalReport::Kind::KeyboardFlags, {}, flags};
}

std::vector<InputCase> InputCases() {
  const Action press = Action::Press, repeat = Action::Repeat, release = Action::Release;
  const Kind key = Kind::Key, modifier = Kind::Modifier;
  auto k = [](const Expected& expected) { return KeyReport(expected); };
  return {
      // Legacy bytes, as any terminal sends them.
      {"a letter", "a", {k({press, key, 'a', 30})}},
      {"a capital: its place with Shift", "A", {k({press, key, 'A', 30, true})}},
      {"a shifted sign", "(", {k({press, key, '(', 10, true})}},
      {"Ctrl with a letter", "\x03", {k({press, key, 3, 46, false, true})}},
      {"Enter", "\r", {k({press, key, 13, kScanEnter})}},
      {"Backspace", "\x7f", {k({press, key, 8, kScanBackspace})}},
      {"Tab", "\t", {k({press, key, 9, kScanTab})}},
      {"an accented letter (UTF-8)", "\xc3\xa9", {k({press, key, 130, 0})}},
      {"Alt with a key", "\x1bx", {k({press, key, 'x', 45, false, false, true})}},
      {"an arrow, keypad form", "\x1bOA", {k({press, key, 0, kScanUp})}},
      {"an arrow, cursor form", "\x1b[D", {k({press, key, 0, kScanLeft})}},
      {"an arrow with Shift", "\x1b[1;2B", {k({press, key, 0, kScanDown, true})}},
      {"an arrow with Ctrl", "\x1b[1;5C", {k({press, key, 0, kScanRight, false, true})}},
      {"F1, keypad form", "\x1bOP", {k({press, key, 0, kScanF1})}},
      {"F1, VT220 form", "\x1b[11~", {k({press, key, 0, kScanF1})}},
      {"F3, Linux console", "\x1b[[C", {k({press, key, 0, kScanF1 + 2})}},
      {"F5", "\x1b[15~", {k({press, key, 0, kScanF1 + 4})}},
      {"F12", "\x1b[24~", {k({press, key, 0, kScanF12})}},
      {"Insert", "\x1b[2~", {k({press, key, 0, kScanInsert})}},
      {"Delete with Ctrl", "\x1b[3;5~", {k({press, key, 0, kScanDelete, false, true})}},
      {"Home, rxvt", "\x1b[7~", {k({press, key, 0, kScanHome})}},
      {"End, xterm", "\x1b[F", {k({press, key, 0, kScanEnd})}},
      {"Shift with Tab", "\x1b[Z", {k({press, key, 9, kScanTab, true})}},
      {"the keypad's 5, application mode", "\x1bOu", {k({press, key, '5', 6})}},
      {"a cursor report is no key", "\x1b[12;40R", {}},
      {"an unknown sequence is dropped", "\x1b[200~x", {k({press, key, 'x', 45})}},
      {"two escapes: Esc, then the sequence",
       "\x1b\x1b[A",
       {k({press, key, 27, kScanEscape}), k({press, key, 0, kScanUp})}},
      // The kitty keyboard protocol with flags 15.
      {"press", "\x1b[97u", {k({press, key, 'a', 30})}},
      {"press, kind given", "\x1b[97;1:1u", {k({press, key, 'a', 30})}},
      {"repeat", "\x1b[97;1:2u", {k({repeat, key, 'a', 30})}},
      {"release", "\x1b[97;1:3u", {k({release, key, 'a', 30})}},
      {"shifted, with its shifted key", "\x1b[97:65;2u", {k({press, key, 'A', 30, true})}},
      {"another layout: the place is the US key's", "\x1b[97::113u", {k({press, key, 'a', 16})}},
      {"Ctrl with a letter", "\x1b[99;5u", {k({press, key, 3, 46, false, true})}},
      {"Enter", "\x1b[13u", {k({press, key, 13, kScanEnter})}},
      {"Esc released", "\x1b[27;1:3u", {k({release, key, 27, kScanEscape})}},
      {"left Shift", "\x1b[57441;2u", {k({press, modifier, 0, kScanShift, true})}},
      {"right Shift released", "\x1b[57447;1:3u", {k({release, modifier, 0, kScanRightShift})}},
      {"left Ctrl", "\x1b[57442;5u", {k({press, modifier, 0, kScanCtrl, false, true})}},
      {"left Alt", "\x1b[57443;3u", {k({press, modifier, 0, kScanAlt, false, false, true})}},
      {"right Alt", "\x1b[57449u", {k({press, modifier, 0, kScanRightAlt})}},
      {"AltGr as the third level's shift", "\x1b[57453u", {k({press, modifier, 0, kScanRightAlt})}},
      {"Caps Lock", "\x1b[57358u", {k({press, Kind::Press, 0, kScanCapsLock})}},
      {"Pause", "\x1b[57362;1:3u", {k({release, Kind::Press, 0, kScanPause})}},
      {"the keypad's 0", "\x1b[57399u", {k({press, key, '0', 11})}},
      {"the keypad's Enter", "\x1b[57414u", {k({press, key, 13, kScanEnter})}},
      {"an arrow released", "\x1b[1;1:3A", {k({release, key, 0, kScanUp})}},
      {"an arrow repeated with Shift", "\x1b[1;2:2D", {k({repeat, key, 0, kScanLeft, true})}},
      {"F12 released", "\x1b[24;1:3~", {k({release, key, 0, kScanF12})}},
      {"F3", "\x1b[13~", {k({press, key, 0, kScanF1 + 2})}},
      {"a key the PC has not", "\x1b[57376u", {}},
      // Answers.
      {"the protocol's flags", "\x1b[?15u", {Flags(15)}},
      {"no flags in force", "\x1b[?0u", {Flags(0)}},
      {"the device's attributes", "\x1b[?62;22c", {Attributes()}},
      {"keys and answers in order",
       "q\x1b[?1;2cw",
       {k({press, key, 'q', 16}), Attributes(), k({press, key, 'w', 17})}},
  };
}

// Each case read at once, and again a byte at a time: a sequence cut
// anywhere waits for its rest.
TEST(TerminalInputTest, BytesBecomeKeysAndAnswers) {
  for (const InputCase& c : InputCases()) {
    TerminalInput whole;
    whole.feed(c.bytes);
    EXPECT_FALSE(whole.unfinished()) << c.name;
    EXPECT_EQ(Describe(whole.take()), Describe(c.reports)) << c.name;

    TerminalInput bytewise;
    std::vector<TerminalReport> reports;
    for (const char byte : c.bytes) {
      bytewise.feed(std::string(1, byte));
      for (const TerminalReport& report : bytewise.take()) reports.push_back(report);
    }
    EXPECT_EQ(Describe(reports), Describe(c.reports)) << c.name << ", a byte at a time";
  }
}

// What a pause leaves unfinished is keys: a lone ESC is the Esc key.
TEST(TerminalInputTest, APauseEndsWhatIsUnfinished) {
  const Expected esc{Action::Press, Kind::Key, 27, kScanEscape};
  struct Case {
    std::string bytes;
    std::vector<TerminalReport> reports;
  };
  const std::vector<Case> cases = {
      {"\x1b", {KeyReport(esc)}},
      {"\x1b[", {KeyReport(esc), KeyReport({Action::Press, Kind::Key, '[', 26})}},
      {"\x1bO", {KeyReport(esc), KeyReport({Action::Press, Kind::Key, 'O', 24, true})}},
      {"\xc3", {}},
  };
  for (const Case& c : cases) {
    TerminalInput input;
    input.feed(c.bytes);
    EXPECT_TRUE(input.unfinished()) << Describe(input.take());
    EXPECT_EQ(input.take().size(), 0u);
    input.endPause();
    EXPECT_FALSE(input.unfinished());
    EXPECT_EQ(Describe(input.take()), Describe(c.reports));
  }
}

TEST(TerminalInputTest, TheProtocolsRequestsAreItsOwn) {
  EXPECT_EQ(PushKeyboardFlags(kKittyKeyboardFlags), "\x1b[>15u");
  EXPECT_EQ(kPopKeyboardFlags, "\x1b[<u");
}

// ---------------------------------------------------------------------------
// The hold

std::string Events(const std::vector<InputEvent>& events) {
  std::string text;
  for (const InputEvent& event : events) {
    text += event.kind == Kind::Press     ? "down "
            : event.kind == Kind::Release ? "up "
                                          : "key " + std::to_string(event.character) + " ";
    text += std::to_string(event.scan_code) + "; ";
  }
  return text;
}

TerminalKey Typed(int character, int scan_code, bool shift = false) {
  return {Action::Press,
          {Kind::Key, static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan_code)},
          shift};
}

// The presses at their times, then what due() gives at each change up to
// the last: everything that happened, each with its time.
std::string Timeline(const std::vector<std::pair<double, TerminalKey>>& presses) {
  KeyHold hold;
  std::string text;
  std::size_t next = 0;
  for (;;) {
    const double press_at = next < presses.size() ? presses[next].first : kForever;
    const double change_at = hold.nextChange();
    if (press_at == kForever && change_at == kForever) return text;
    std::vector<InputEvent> events;
    double at;
    if (press_at <= change_at) {
      at = press_at;
      hold.press(presses[next++].second, at, events);
    } else {
      at = change_at;
      hold.due(at, events);
    }
    char time[16];
    std::snprintf(time, sizeof time, "%.2f: ", at);
    text += time + Events(events) + "\n";
  }
}

TEST(KeyHoldTest, KeysComeUpAfterTheirHold) {
  const TerminalKey a = Typed('a', 30), b = Typed('b', 48), capital = Typed('A', 30, true);
  struct Case {
    std::string name;
    std::vector<std::pair<double, TerminalKey>> presses;
    std::string timeline;
  };
  const std::vector<Case> cases = {
      {"a tap", {{0, a}}, "0.00: down 30; key 97 30; \n0.10: up 30; \n"},
      {"two keys, each its own hold",
       {{0, a}, {0.05, b}},
       "0.00: down 30; key 97 30; \n0.05: down 48; key 98 48; \n0.10: up 30; \n0.15: up 48; \n"},
      // The terminal's wait before repeats, then repeats 40 ms apart: the
      // key comes up once in the wait, then stays down until the last.
      {"a held key",
       {{0, a}, {0.5, a}, {0.54, a}, {0.58, a}, {0.62, a}},
       "0.00: down 30; key 97 30; \n0.10: up 30; \n0.50: down 30; key 97 30; \n"
       "0.54: key 97 30; \n0.58: key 97 30; \n0.62: key 97 30; \n0.72: up 30; \n"},
      // A press later than repeats come is a second tap: up at once (or once
      // it was down a while), down again a while later.
      {"a second tap",
       {{0, a}, {0.08, a}},
       "0.00: down 30; key 97 30; \n0.08: \n0.08: up 30; \n0.12: down 30; key 97 30; \n"
       "0.22: up 30; \n"},
      {"a second tap of a key held by repeats",
       {{0.5, a}, {0.53, a}, {0.62, a}},
       "0.50: down 30; key 97 30; \n0.53: key 97 30; \n0.62: \n0.62: up 30; \n"
       "0.66: down 30; key 97 30; \n0.76: up 30; \n"},
      {"a capital holds Shift with its key",
       {{0, capital}},
       "0.00: down 42; down 30; key 65 30; \n0.10: up 30; up 42; \n"},
      // Capitals one after another keep Shift down between them.
      {"Shift held across capitals",
       {{0, capital}, {0.08, Typed('B', 48, true)}},
       "0.00: down 42; down 30; key 65 30; \n0.08: down 48; key 66 48; \n0.10: up 30; \n"
       "0.18: up 42; up 48; \n"},
      {"a key with no place is a keystroke alone", {{0, Typed(130, 0)}}, "0.00: key 130 0; \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Timeline(c.presses), c.timeline) << c.name;
}

TEST(KeyHoldTest, ReleaseAllLetsEveryKeyUpAndDropsSecondTaps) {
  KeyHold hold;
  std::vector<InputEvent> events;
  hold.press(Typed('A', 30, true), 0, events);
  hold.press(Typed('A', 30, true), 0.09, events);
  events.clear();
  hold.releaseAll(events);
  EXPECT_EQ(Events(events), "up 30; up 42; ");
  EXPECT_EQ(hold.nextChange(), kForever);
}

}  // namespace
}  // namespace duvo
