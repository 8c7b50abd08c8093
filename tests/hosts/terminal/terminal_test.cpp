// The terminal host in a real terminal: tmux runs the probe program or Duvo
// itself in a detached 80x25 pane with no display, the tests press keys with
// send-keys and read the pane with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "msx/machine/msx_keys.h"
#include "platform/hosts/shared/key_names.h"
#include "platform/hosts/terminal/key_hold.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using duvo::testing::FileContents;
using duvo::testing::MakeTemporaryFolder;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    pclose(pipe);
  }
  return output;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

constexpr int kTerminalColumnsForTests = 80;

// The block and box-drawing characters that stand for pixels.
bool IsSymbol(char32_t c) {
  return c >= 0x2500 && c <= 0x259F;
}

int CountSymbols(const std::vector<std::string>& rows) {
  int count = 0;
  for (const std::string& row : rows) {
    for (char32_t c : duvo::DecodeUtf8(row)) count += IsSymbol(c);
  }
  return count;
}

// One cell of a pane captured with its colours: the character and the SGR
// parameters of its foreground and background ("" for the default).
struct ColouredCell {
  char32_t character = U' ';
  std::string foreground, background;
};

std::vector<ColouredCell> ParseColouredLine(const std::string& line) {
  std::vector<ColouredCell> cells;
  std::string foreground, background;
  std::string text;
  auto flush_text = [&] {
    for (char32_t c : duvo::DecodeUtf8(text)) cells.push_back({c, foreground, background});
    text.clear();
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\x1b' || i + 1 >= line.size() || line[i + 1] != '[') {
      text += line[i];
      continue;
    }
    flush_text();
    const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
    if (end == std::string::npos) break;
    if (line[end] == 'm') {
      std::vector<std::string> parameters;
      std::stringstream stream(line.substr(i + 2, end - i - 2));
      for (std::string parameter; std::getline(stream, parameter, ';');) {
        parameters.push_back(parameter);
      }
      if (parameters.empty()) parameters.push_back("0");
      for (std::size_t p = 0; p < parameters.size(); ++p) {
        const int code = parameters[p].empty() ? 0 : std::stoi(parameters[p]);
        std::string* target = nullptr;
        if (code == 38 || code == 48) {
          target = code == 38 ? &foreground : &background;
          const std::size_t count = p + 1 < parameters.size() && parameters[p + 1] == "2" ? 4 : 2;
          *target = parameters[p];
          for (std::size_t k = 1; k <= count && p + k < parameters.size(); ++k) {
            *target += ";" + parameters[p + k];
          }
          p += count;
        } else if (code == 0) {
          foreground.clear();
          background.clear();
        } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
          foreground = parameters[p];
        } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
          background = parameters[p];
        } else if (code == 39) {
          foreground.clear();
        } else if (code == 49) {
          background.clear();
        }
      }
    }
    i = end;
  }
  flush_text();
  return cells;
}

// A tmux server of its own with one detached session running one command.
class Pane {
 public:
  struct Options {
    int columns = 80, rows = 25;
    std::string colorterm;         // COLORTERM in the pane; unset when empty
    std::string environment = "";  // more VARIABLE=value words for the pane
    // The pane's shell ignores SIGHUP and runs the program as a job of its
    // own: the terminal may then go away without a SIGHUP reaching it.
    bool hang_up_ignored = false;
    // What the pane's shell writes to the terminal after the program.
    std::string shell_after = "";
  };

  // Runs program with arguments in folder, from a shell that notes the
  // terminal's modes before and after it and its exit status.
  Pane(const fs::path& folder, const std::vector<std::string>& program, const Options& options)
      : folder_(folder) {
    static int sessions = 0;
    socket_ = "duvo-terminal-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
    std::ofstream(folder / "tmux.conf") << "set -g remain-on-exit on\n"
                                           "set -g status off\n"
                                           "set -g default-terminal tmux-256color\n";
    std::string command = "cd " + Quote(folder.string()) +
                          " && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"
                          " -u COLORTERM LANG=C.UTF-8 LC_ALL=C.UTF-8 ";
    if (!options.colorterm.empty()) command += "COLORTERM=" + options.colorterm + " ";
    command += options.environment + " ";
    std::string body =
        "trap true INT; stty -g > modes-before; \"$@\" 2> stderr.txt; echo $? > status; " +
        (options.shell_after.empty() ? "" : "printf '%s\\n' " + Quote(options.shell_after) + "; ") +
        "stty -g > modes-after; exec sleep 600";
    // The job, a subshell, notes the status when the terminal has gone.
    // Without a terminal to show, it does not stay.
    if (options.hang_up_ignored) {
      body = "trap '' HUP; set -m; (" + body.substr(0, body.rfind("exec sleep")) + ") 2>/dev/null";
    }
    command += "sh -c " + Quote(body) + " sh";
    for (const std::string& argument : program) command.append(" ").append(Quote(argument));
    tmux("-f " + Quote((folder / "tmux.conf").string()) + " new-session -d -s pane -x " +
         std::to_string(options.columns) + " -y " + std::to_string(options.rows) + " " +
         Quote(command));
  }
  ~Pane() { tmux("kill-server"); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  std::string tmux(const std::string& arguments) const {
    return Output("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
  }

  std::vector<std::string> rows() const { return Lines(tmux("capture-pane -p -t pane")); }
  std::vector<std::vector<ColouredCell>> colouredRows() const {
    std::vector<std::vector<ColouredCell>> cells;
    for (const std::string& line : Lines(tmux("capture-pane -p -e -t pane"))) {
      cells.push_back(ParseColouredLine(line));
    }
    return cells;
  }
  std::string row(int number) const {
    const auto all = rows();
    return number >= 1 && number <= static_cast<int>(all.size()) ? all[number - 1] : "";
  }
  std::string format(const std::string& text) const {
    return TrimRight(tmux("display-message -p -t pane " + Quote(text)));
  }

  void keys(const std::string& names) const { tmux("send-keys -t pane " + names); }
  void type(const std::string& text) const { tmux("send-keys -t pane -l " + Quote(text)); }

  // Polls the pane until ready says so; false after the time is up.
  bool waitFor(const std::function<bool(const std::vector<std::string>&)>& ready,
               double seconds = 30) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (ready(rows())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ready(rows());
  }
  bool waitForText(const std::string& text, double seconds = 30) const {
    return waitFor(
        [&](const std::vector<std::string>& rows) {
          for (const std::string& row : rows) {
            if (row.find(text) != std::string::npos) return true;
          }
          return false;
        },
        seconds);
  }
  bool waitForEnd(double seconds = 30) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (fs::exists(folder_ / "modes-after") && !FileContents(folder_ / "modes-after").empty()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Waits for the file to hold something; false after the time is up.
  bool waitForFile(const std::string& name, double seconds = 30) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (fs::exists(folder_ / name) && !FileContents(folder_ / name).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string file(const std::string& name) const {
    return TrimRight(FileContents(folder_ / name));
  }

  // After the program ended: the terminal's modes as the shell had them, the
  // main screen, the cursor shown, the cursor keys in normal mode.
  void expectGivenBack() const {
    EXPECT_EQ(file("modes-after"), file("modes-before"));
    EXPECT_EQ(format("#{alternate_on}"), "0");
    EXPECT_EQ(format("#{cursor_flag}"), "1");
    EXPECT_EQ(format("#{keypad_cursor_flag}"), "0");
  }

 private:
  fs::path folder_;
  std::string socket_;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    folder_ = MakeTemporaryFolder();
  }

  std::unique_ptr<Pane> probe(const std::vector<std::string>& arguments,
                              const Pane::Options& options = {}) {
    std::vector<std::string> program = {DUVO_PROBE};
    program.insert(program.end(), arguments.begin(), arguments.end());
    return std::make_unique<Pane>(folder_, program, options);
  }

  fs::path folder_;
};

// ---------------------------------------------------------------------------
// The host with the probe program

TEST_F(TerminalTest, KeysArriveAsThePcsCharactersAndScanCodes) {
  struct Case {
    std::string tmux_keys;  // send-keys arguments
    std::string expected;   // character and scan code
  };
  const std::vector<Case> cases = {
      {"Enter", "13 28"}, {"Escape", "27 1"}, {"BSpace", "8 14"},  {"C-h", "8 14"},
      {"Tab", "9 15"},    {"Up", "0 72"},     {"Down", "0 80"},    {"Left", "0 75"},
      {"Right", "0 77"},  {"Home", "0 71"},   {"End", "0 79"},     {"IC", "0 82"},
      {"DC", "0 83"},     {"PPage", "0 73"},  {"NPage", "0 81"},   {"F1", "0 59"},
      {"F2", "0 60"},     {"F3", "0 61"},     {"F4", "0 62"},      {"F5", "0 63"},
      {"F6", "0 64"},     {"F7", "0 65"},     {"F8", "0 66"},      {"F9", "0 67"},
      {"F10", "0 68"},    {"F11", "0 133"},   {"F12", "0 134"},    {"-l a", "97 30"},
      {"-l Z", "90 44"},  {"-l 5", "53 6"},   {"-l ' '", "32 57"}, {"-l é", "130 0"},
      {"-l ü", "129 0"},  {"-l ½", "171 0"},
  };
  auto pane = probe({"keys"});
  ASSERT_TRUE(pane->waitForText("ready")) << pane->row(1);
  int count = 0;
  for (const Case& key : cases) {
    pane->keys(key.tmux_keys);
    const std::string expected = "key " + std::to_string(++count) + ": " + key.expected;
    EXPECT_TRUE(pane->waitFor([&](const auto&) { return TrimRight(pane->row(2)) == expected; }, 5))
        << key.tmux_keys << ": " << pane->row(2);
  }
}

TEST_F(TerminalTest, TextCellsShowAsTextInEveryMode) {
  struct Case {
    std::string mode, row, column;
    int terminal_row, terminal_column;
    std::string text, expected;
  };
  const std::vector<Case> cases = {
      {"0", "10", "5", 10, 5, "Plain text", "Plain text"},
      {"9", "24", "70", 24, 70, "Corner", "Corner"},
      {"8", "1", "1", 1, 1, "Top", "Top"},
      // 40 columns: each cell takes two terminal columns.
      {"13", "1", "1", 1, 1, "HI!", "H I !"},
      {"13", "3", "39", 3, 77, "AB", "A B"},
      // 30 rows in 25: the first and the last rows of the window stay.
      {"12", "1", "1", 1, 1, "First", "First"},
      {"12", "29", "1", 24, 1, "Last", "Last"},
      // Box drawing and accents of code page 437.
      {"0", "1", "1", 1, 1, "\xC9\xCD\xBB \x82t\x82", "╔═╗ été"},
  };
  for (const Case& c : cases) {
    auto pane = probe({"text", c.mode, c.row, c.column, "15", "-", c.text});
    const bool shown = pane->waitFor([&](const auto&) {
      return pane->row(c.terminal_row).find(c.expected) != std::string::npos;
    });
    const std::u32string row = duvo::DecodeUtf8(pane->row(c.terminal_row));
    ASSERT_TRUE(shown) << "mode " << c.mode << ": " << pane->row(c.terminal_row);
    EXPECT_EQ(duvo::DecodeUtf8(pane->row(c.terminal_row)).find(duvo::DecodeUtf8(c.expected)),
              static_cast<std::size_t>(c.terminal_column - 1))
        << "mode " << c.mode << ": " << pane->row(c.terminal_row);
    pane->keys("Enter");
    EXPECT_TRUE(pane->waitForEnd());
    EXPECT_EQ(pane->file("status"), "0");
  }
}

TEST_F(TerminalTest, ColoursAreTheTerminalsSixteenOrExact) {
  struct Case {
    std::string colorterm;
    std::string foreground, background;  // SGR parameters tmux keeps for the cell
  };
  // Yellow (14) on blue (1).
  const std::vector<Case> cases = {
      {"", "93", "44"},
      {"truecolor", "38;2;255;255;85", "48;2;0;0;170"},
  };
  for (const Case& c : cases) {
    auto pane = probe({"text", "0", "3", "4", "14", "1", "Yellow"}, {.colorterm = c.colorterm});
    ASSERT_TRUE(pane->waitForText("Yellow"));
    const auto rows = pane->colouredRows();
    ASSERT_GE(rows.size(), 3u);
    ASSERT_GE(rows[2].size(), 4u);
    const ColouredCell& cell = rows[2][3];
    EXPECT_EQ(cell.character, U'Y');
    EXPECT_EQ(cell.foreground, c.foreground) << "COLORTERM=" << c.colorterm;
    EXPECT_EQ(cell.background, c.background) << "COLORTERM=" << c.colorterm;
    pane->keys("Enter");
    EXPECT_TRUE(pane->waitForEnd());
  }
}

TEST_F(TerminalTest, PixelsBecomeLineAndBlockSymbols) {
  auto pane = probe({"lines"});
  ASSERT_TRUE(pane->waitForText("TEXT"));
  const auto rows = pane->rows();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[1].substr(1, 4), "TEXT");
  // y 100 of 350 lies in row 8; the line crosses every column.
  const std::u32string line_row = duvo::DecodeUtf8(rows[7]);
  ASSERT_EQ(line_row.size(), 80u) << rows[7];
  for (char32_t c : line_row) EXPECT_TRUE(IsSymbol(c)) << rows[7];
  // x 320 is the left edge of column 41, from y 150 (row 11) down.
  for (int row = 11; row <= 25; ++row) {
    const std::u32string cells = duvo::DecodeUtf8(rows[static_cast<std::size_t>(row - 1)]);
    ASSERT_GE(cells.size(), 41u) << rows[static_cast<std::size_t>(row - 1)];
    EXPECT_TRUE(IsSymbol(cells[40])) << "row " << row;
    EXPECT_EQ(TrimRight(std::string(rows[static_cast<std::size_t>(row - 1)].substr(0, 40))), "");
  }
  // Nothing drawn above the line but the word.
  EXPECT_EQ(TrimRight(rows[0]), "");
  EXPECT_EQ(TrimRight(rows[5]), "");
}

TEST_F(TerminalTest, AFrameSendsOnlyWhatChanged) {
  constexpr int kFrames = 40;
  auto pane = probe({"frames", std::to_string(kFrames)});
  ASSERT_TRUE(pane->waitForText("s e t"));
  const fs::path log = folder_ / "output.bin";
  pane->tmux("pipe-pane -O -t pane " + Quote("cat > " + Quote(log.string())));
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForText("e n d"));
  pane->tmux("pipe-pane -t pane");
  const std::size_t bytes = FileContents(log).size();
  // A whole screen is some 10 kB; the ball and its trail are a few cells.
  EXPECT_GT(bytes, static_cast<std::size_t>(kFrames * 20));
  EXPECT_LT(bytes, static_cast<std::size_t>(kFrames * 600)) << bytes / kFrames << " bytes a frame";
  pane->keys("Enter");
  EXPECT_TRUE(pane->waitForEnd());
}

// The bell sounds on the sound card when there is one (SDL's file-writing
// driver stands in for one), and rings the terminal's bell when there is none.
TEST_F(TerminalTest, TheBellGoesToTheSoundCardOrElseToTheTerminal) {
  struct Case {
    std::string name;
    std::string environment;
    bool terminal_bell;
  };
  const fs::path audio = folder_ / "audio.raw";
  const std::vector<Case> cases = {
      {"no sound card", "SDL_AUDIODRIVER=none", true},
      {"a sound card", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quote(audio.string()), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pane = probe({"bell"}, {.colorterm = "", .environment = c.environment});
    ASSERT_TRUE(pane->waitForText("ready"));
    const fs::path log = folder_ / "output.bin";
    pane->tmux("pipe-pane -O -t pane " + Quote("cat > " + Quote(log.string())));
    pane->keys("Enter");
    ASSERT_TRUE(pane->waitForText("rung"));
    // The bell rings when its tone starts, right after the key; its tone
    // lasts a quarter of a second.
    const bool rung = pane->waitFor(
        [&](const auto&) { return FileContents(log).find('\a') != std::string::npos; }, 1);
    pane->tmux("pipe-pane -t pane");
    EXPECT_EQ(rung, c.terminal_bell);
    pane->keys("Enter");
    EXPECT_TRUE(pane->waitForEnd());
    EXPECT_EQ(pane->file("status"), "0");
  }
  // The sound card played the bell as the speaker's cone sounds it: not the
  // square wave's two levels but a wave through many.
  const std::string samples = FileContents(audio);
  ASSERT_GT(samples.size(), 2u);
  std::set<std::int16_t> levels;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    std::int16_t sample;
    std::memcpy(&sample, samples.data() + i, 2);
    levels.insert(sample);
  }
  EXPECT_GT(levels.size(), 100u);
  EXPECT_TRUE(levels.contains(0));
}

TEST_F(TerminalTest, ASmallTerminalAsksToBeEnlargedAndAResizeRedraws) {
  auto pane = probe({"text", "0", "24", "75", "15", "0", "Edge"},
                    {.columns = 70, .rows = 20, .colorterm = ""});
  ASSERT_TRUE(pane->waitForText("enlarge the terminal to 80x25")) << pane->row(1);
  EXPECT_EQ(TrimRight(pane->row(2)), "");
  pane->tmux("resize-window -t pane -x 80 -y 25");
  ASSERT_TRUE(pane->waitForText("Edge")) << pane->row(24);
  EXPECT_EQ(pane->row(24).substr(74, 4), "Edge");
  EXPECT_FALSE(pane->waitForText("enlarge", 0.2));
  pane->keys("Enter");
  EXPECT_TRUE(pane->waitForEnd());
  EXPECT_EQ(pane->file("status"), "0");
}

TEST_F(TerminalTest, TheTerminalIsGivenBackOnEveryEnd) {
  struct Case {
    std::string name;
    std::vector<std::string> probe;
    std::function<void(Pane&, pid_t)> end;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"the program's end", {"keys"}, [](Pane& pane, pid_t) { pane.type("q"); }, "0"},
      {"the error exit", {"fail"}, [](Pane& pane, pid_t) { pane.keys("Enter"); }, "1"},
      {"Ctrl+C", {"keys"}, [](Pane& pane, pid_t) { pane.keys("C-c"); }, "130"},
      {"SIGTERM", {"keys"}, [](Pane&, pid_t pid) { kill(pid, SIGTERM); }, "143"},
      {"SIGHUP", {"keys"}, [](Pane&, pid_t pid) { kill(pid, SIGHUP); }, "129"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.probe;
    const fs::path pid_file = folder_ / ("pid-" + std::to_string(&c - cases.data()));
    if (arguments[0] == "keys") arguments.push_back(pid_file.string());
    fs::remove(folder_ / "modes-after");
    auto pane = probe(arguments);
    ASSERT_TRUE(pane->waitFor([](const auto& rows) {
      return !rows.empty() && (rows[0].starts_with("ready") || rows[0].starts_with("failing"));
    }));
    EXPECT_EQ(pane->format("#{alternate_on}"), "1");
    pid_t pid = 0;
    if (arguments[0] == "keys") std::ifstream(pid_file) >> pid;
    c.end(*pane, pid);
    ASSERT_TRUE(pane->waitForEnd());
    EXPECT_EQ(pane->file("status"), c.status);
    pane->expectGivenBack();
    if (c.status == "1") {
      EXPECT_EQ(pane->file("stderr.txt"), "Probe failure");
    }
  }
}

TEST_F(TerminalTest, AnOutsideProgramGetsTheTerminalAsItWasAndDuvoComesBack) {
  auto pane =
      probe({"run",
             "stty -g > modes-during; echo outside running; read answer; echo failed >&2; exit 7"});
  ASSERT_TRUE(pane->waitForText("outside running"));
  EXPECT_EQ(pane->format("#{alternate_on}"), "0");
  EXPECT_EQ(pane->format("#{cursor_flag}"), "1");
  EXPECT_EQ(pane->file("modes-during"), pane->file("modes-before"));
  pane->type("x");
  pane->keys("Enter");
  // Its last line on standard error comes back, and went on to the probe's.
  ASSERT_TRUE(pane->waitForText("after 7: failed"));
  EXPECT_EQ(pane->file("stderr.txt"), "failed");
  EXPECT_EQ(pane->row(1), "before");
  EXPECT_EQ(pane->format("#{alternate_on}"), "1");
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForEnd());
  EXPECT_EQ(pane->file("status"), "0");
  EXPECT_EQ(pane->file("modes-after"), pane->file("modes-before"));
}

// Ctrl+C and Ctrl+\ while an outside program runs reach that program only:
// the probe keeps waiting for it, takes the terminal back, and goes on.
TEST_F(TerminalTest, InterruptsDuringAnOutsideProgramAreThatProgramsAlone) {
  struct Case {
    std::string name, command, keys;
    std::string after;     // what the probe reports of the program's end
    bool answers = false;  // the program reads a line after the key
  };
  const std::vector<Case> cases = {
      {"ended by Ctrl+C", "echo outside running; exec sleep 600", "C-c", "after 130"},
      {"ended by Ctrl+\\", "echo outside running; exec sleep 600", "'C-\\'", "after 131"},
      // It reads the terminal after the key: it is still in the foreground.
      {"ignoring Ctrl+C", "trap '' INT; echo outside running; sleep 0.5; read answer; exit 3",
       "C-c", "after 3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder_ / "modes-after");
    auto pane = probe({"run", c.command});
    ASSERT_TRUE(pane->waitForText("outside running"));
    pane->keys(c.keys);
    if (c.answers) {
      pane->type("x");
      pane->keys("Enter");
    }
    ASSERT_TRUE(pane->waitForText(c.after, 10)) << pane->row(1) << " | " << pane->file("status");
    EXPECT_EQ(pane->format("#{alternate_on}"), "1");
    pane->keys("Enter");
    ASSERT_TRUE(pane->waitForEnd());
    EXPECT_EQ(pane->file("status"), "0");
    EXPECT_EQ(pane->file("modes-after"), pane->file("modes-before"));
  }
}

// SIGTERM or SIGHUP sent to the program itself while an outside program
// runs ends both: the outside program is not left running on the terminal
// given back to the shell.
TEST_F(TerminalTest, AnEndingSignalDuringAnOutsideProgramEndsThatProgramToo) {
  const std::vector<std::pair<int, std::string>> cases = {{SIGTERM, "143"}, {SIGHUP, "129"}};
  for (const auto& [signal_number, status] : cases) {
    SCOPED_TRACE(strsignal(signal_number));
    for (const char* name : {"status", "probe.pid", "outside.pid", "modes-after"}) {
      fs::remove(folder_ / name);
    }
    auto pane = probe({"run", "echo $$ > outside.pid; echo outside running; exec sleep 600"});
    ASSERT_TRUE(pane->waitForText("outside running"));
    ASSERT_TRUE(pane->waitForFile("probe.pid"));
    ASSERT_TRUE(pane->waitForFile("outside.pid"));
    const pid_t outside_pid = std::stoi(pane->file("outside.pid"));
    kill(std::stoi(pane->file("probe.pid")), signal_number);
    ASSERT_TRUE(pane->waitForEnd());
    EXPECT_EQ(pane->file("status"), status);
    EXPECT_EQ(pane->file("modes-after"), pane->file("modes-before"));
    // Gone, or a zombie its new parent has yet to reap.
    const auto gone = [outside_pid] {
      std::ifstream stat("/proc/" + std::to_string(outside_pid) + "/stat");
      std::string pid, name, state;
      return !(stat >> pid >> name >> state) || state == "Z";
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!gone() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool ended = gone();
    if (!ended) kill(outside_pid, SIGKILL);
    EXPECT_TRUE(ended) << "the outside program went on running";
  }
}

// Ctrl+Z stops the outside program and the probe with it, as one job; once
// the probe is continued, the program has the terminal again.
TEST_F(TerminalTest, CtrlZDuringAnOutsideProgramStopsBothUntilContinued) {
  auto pane = probe({"run", "echo outside running; read answer; exit 5"});
  ASSERT_TRUE(pane->waitForText("outside running"));
  const pid_t probe_pid = std::stoi(pane->file("probe.pid"));
  auto state = [&] {
    const std::string stat = FileContents("/proc/" + std::to_string(probe_pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
  };
  pane->keys("C-z");
  ASSERT_TRUE(pane->waitFor([&](const auto&) { return state() == 'T'; }, 5)) << state();
  kill(probe_pid, SIGCONT);
  ASSERT_TRUE(pane->waitFor([&](const auto&) { return state() != 'T'; }, 5));
  pane->type("x");
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForText("after 5", 10)) << pane->row(1);
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForEnd());
  EXPECT_EQ(pane->file("status"), "0");
}

// Modes an outside program turns on and leaves behind are undone when it
// returns, and again when the probe ends.
TEST_F(TerminalTest, ModesAnOutsideProgramLeavesOnAreUndone) {
  struct Flag {
    std::string format, on_return, at_end;
  };
  const std::vector<Flag> flags = {
      {"#{mouse_any_flag}", "0", "0"},
      {"#{mouse_button_flag}", "0", "0"},
      {"#{mouse_standard_flag}", "0", "0"},
      {"#{mouse_sgr_flag}", "0", "0"},
      {"#{pane_title}", "original", "original"},
      {"#{alternate_on}", "1", "0"},
      {"#{cursor_flag}", "0", "1"},
      {"#{keypad_flag}", "", "0"},
      {"#{keypad_cursor_flag}", "", "0"},
  };
  auto pane = probe({"run",
                     "printf '\\033]2;changed\\007\\033[?1003h\\033[?1000h\\033[?1006h\\033[?2004h"
                     "\\033[?1049h\\033[?25l\\033[?1h\\033='; echo outside running; read answer"});
  ASSERT_TRUE(pane->waitForText("outside running"));
  ASSERT_EQ(pane->format("#{pane_title}"), "changed");
  pane->type("x");
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForText("after 0"));
  const std::string original = TrimRight(Output("hostname"));
  for (const Flag& flag : flags) {
    if (flag.on_return.empty()) continue;
    EXPECT_EQ(pane->format(flag.format), flag.on_return == "original" ? original : flag.on_return)
        << "on return: " << flag.format;
  }
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForEnd());
  for (const Flag& flag : flags) {
    EXPECT_EQ(pane->format(flag.format), flag.at_end == "original" ? original : flag.at_end)
        << "at the end: " << flag.format;
  }
}

// Character sets and modes an outside program may leave behind, each undone
// when it returns (Duvo's text shows as text where it belongs) and again at
// the end (so is the shell's text after Duvo). Cells in a line-drawing set
// are what capture-pane -e puts between Shift-Out and Shift-In.
TEST_F(TerminalTest, CharacterSetsAndModesAnOutsideProgramLeavesAreUndone) {
  struct Flag {
    std::string format, plain;
  };
  const std::vector<Flag> flags = {
      {"#{origin_flag}", "0"},         {"#{insert_flag}", "0"},          {"#{wrap_flag}", "1"},
      {"#{scroll_region_upper}", "0"}, {"#{scroll_region_lower}", "24"},
  };
  struct Case {
    std::string name, sequence;  // as printf writes it
  };
  const std::vector<Case> cases = {
      {"line drawing in G1, shifted out", "\\033)0\\016"},
      {"line drawing in G0", "\\033(0"},
      {"origin mode in a scroll region", "\\033[5;10r\\033[?6h"},
      {"a scroll region", "\\033[5;10r"},
      {"insert mode", "\\033[4h"},
      {"no wrap at the margin", "\\033[?7l"},
  };
  const auto expect_plain = [&flags](const Pane& pane, const std::string& text, const char* when) {
    const std::vector<std::string> rows = Lines(pane.tmux("capture-pane -p -e -t pane"));
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
    ASSERT_NE(row, rows.end()) << when << ": " << text << " is not on the screen";
    EXPECT_EQ(row->find('\x0e'), std::string::npos) << when << ": " << *row;
    for (const Flag& flag : flags) {
      EXPECT_EQ(pane.format(flag.format), flag.plain) << when << ": " << flag.format;
    }
  };
  // xterm's attribute reset ends no Shift-Out; tmux's does.
  for (const std::string term : {"xterm-256color", "tmux-256color"})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " under " + term);
      fs::remove(folder_ / "modes-after");
      auto pane = probe({"run", "echo outside running; printf '" + c.sequence + "'; read answer"},
                        {.colorterm = "",
                         .environment = "",
                         .hang_up_ignored = false,
                         .shell_after = "shell text"});
      ASSERT_TRUE(pane->waitForText("outside running"));
      pane->type("x");
      pane->keys("Enter");
      ASSERT_TRUE(pane->waitFor([&](const auto&) {
        return pane->tmux("capture-pane -p -e -t pane").find("after 0") != std::string::npos;
      }));
      EXPECT_EQ(pane->row(2).substr(0, 7), "after 0");
      expect_plain(*pane, "after 0", "on return");
      pane->keys("Enter");
      ASSERT_TRUE(pane->waitForEnd());
      expect_plain(*pane, "shell text", "at the end");
    }
}

// A terminal that goes away without a SIGHUP reaching the program (its
// shell ignores it) ends the program as a SIGHUP would, in every wait.
TEST_F(TerminalTest, ATerminalThatGoesAwayEndsTheProgramAsAHangUp) {
  struct Case {
    std::string name;
    std::vector<std::string> probe;
    std::string shown;
    int columns;
  };
  const std::vector<Case> cases = {
      {"waiting for a key", {"keys"}, "ready", 80},
      {"asking for a larger terminal", {"text", "0", "1", "1", "15", "-", "x"}, "enlarge", 70},
      {"running an outside program",
       {"run", "echo $$ > outside.pid; echo outside running; exec sleep 600"},
       "outside running",
       80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"status", "probe.pid", "outside.pid"}) fs::remove(folder_ / name);
    auto pane = probe(c.probe, {.columns = c.columns,
                                .rows = 25,
                                .colorterm = "",
                                .environment = "",
                                .hang_up_ignored = true});
    ASSERT_TRUE(pane->waitForText(c.shown)) << pane->row(1);
    ASSERT_TRUE(pane->waitForFile("probe.pid"));
    const pid_t probe_pid = std::stoi(pane->file("probe.pid"));
    pane->tmux("kill-server");
    const bool ended = pane->waitForFile("status", 5);
    if (!ended) kill(probe_pid, SIGKILL);
    ASSERT_TRUE(ended);
    EXPECT_EQ(pane->file("status"), "129");
    // It inherits the ignored SIGHUP, so the hang-up it is sent spares it.
    if (fs::exists(folder_ / "outside.pid")) kill(std::stoi(pane->file("outside.pid")), SIGKILL);
  }
}

// ---------------------------------------------------------------------------
// The built-in machine in the terminal

// Keys as a terminal without the kitty protocol sends them (tmux speaks it
// not): each press comes up on its own after the hold; Shift comes with a
// capital; answers to the host's questions never reach the PC's side.
TEST_F(TerminalTest, WithoutReleasesAKeyIsHeldForItsHoldTime) {
  auto pane = probe({"machine-keys"});
  ASSERT_TRUE(pane->waitForFile("events.txt"));
  pane->type("a");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  pane->type("A");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  pane->keys("F12");
  ASSERT_TRUE(pane->waitForText("back"));
  struct Event {
    double seconds;
    std::string kind;
    int character, scan_code;
  };
  std::vector<Event> events;
  std::vector<std::string> lines = Lines(pane->file("events.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "shown");
  lines.erase(lines.begin());
  for (const std::string& line : lines) {
    Event event;
    std::istringstream words(line);
    words >> event.seconds >> event.kind >> event.character >> event.scan_code;
    events.push_back(event);
  }
  std::string kinds;
  for (const Event& event : events) {
    kinds += event.kind + " " + std::to_string(event.character) + " " +
             std::to_string(event.scan_code) + "; ";
  }
  ASSERT_EQ(kinds,
            "press 0 30; key 97 30; release 0 30; "
            "press 0 42; press 0 30; key 65 30; release 0 30; release 0 42; "
            "press 0 134; key 0 134; ")
      << "events";
  // Each comes up after its hold, on the host's clock.
  for (const auto& [down, up] : {std::pair{0, 2}, std::pair{4, 6}, std::pair{3, 7}}) {
    const double held = events[static_cast<std::size_t>(up)].seconds -
                        events[static_cast<std::size_t>(down)].seconds;
    EXPECT_GE(held, duvo::kKeyHoldSeconds - 0.001);
    EXPECT_LT(held, duvo::kKeyHoldSeconds + 0.1);
  }
  // Still waiting for its key: nothing that came from the terminal while
  // the machine's picture was shown was taken for one.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(folder_ / "status"));
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForEnd());
  EXPECT_EQ(pane->file("status"), "0");
}

// The keyboard cartridge shows the matrix: row r of it on text row 1 + 2r,
// bit b (7 first) at text column 8 + 7 - b, 8x8 pixels each in a 256x192
// picture inside a border of 32 and 24. In the terminal's cells (4 pixels
// wide, 9.6 high) a bit's glyph covers two columns and two rows.
struct CellBlock {
  int first_row, last_row, first_column, last_column;  // 0-based, inclusive
};

CellBlock MatrixBitCells(int row, int bit) {
  const int top = 24 + (1 + 2 * row) * 8, left = 32 + (8 + 7 - bit) * 8;
  return {top * 25 / 240, (top + 7) * 25 / 240, left / 4, (left + 7) / 4};
}

// The pane's cells, every row as wide as the pane.
std::vector<std::u32string> Cells(const std::vector<std::string>& rows) {
  std::vector<std::u32string> cells;
  for (const std::string& row : rows) {
    cells.push_back(duvo::DecodeUtf8(row));
    cells.back().resize(kTerminalColumnsForTests, U' ');
  }
  cells.resize(25, std::u32string(kTerminalColumnsForTests, U' '));
  return cells;
}

// The cells among the matrix's bits where two captures differ.
std::set<std::pair<int, int>> Differences(const std::vector<std::u32string>& a,
                                          const std::vector<std::u32string>& b) {
  const CellBlock first = MatrixBitCells(0, 7), last = MatrixBitCells(10, 0);
  std::set<std::pair<int, int>> cells;
  for (int row = first.first_row; row <= last.last_row; ++row) {
    for (int column = first.first_column; column <= last.last_column; ++column) {
      const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(column);
      if (a[r][c] != b[r][c]) cells.insert({row, column});
    }
  }
  return cells;
}

// No key held: every bit of a row shows the glyph its bit 7 shows, a glyph
// of more than one symbol (C-BIOS's logo has even stretches).
bool AllBitsUp(const std::vector<std::u32string>& cells) {
  int symbols = 0;
  for (int row = 0; row <= 10; ++row) {
    const CellBlock reference = MatrixBitCells(row, 7);
    std::set<char32_t> glyph;
    for (int r = reference.first_row; r <= reference.last_row; ++r) {
      for (int c = reference.first_column; c <= reference.last_column; ++c) {
        glyph.insert(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
      }
    }
    if (glyph.size() < 2) return false;
    for (int bit = 6; bit >= 0; --bit) {
      const CellBlock block = MatrixBitCells(row, bit);
      for (int r = block.first_row; r <= block.last_row; ++r) {
        for (int c = 0; c <= block.last_column - block.first_column; ++c) {
          const char32_t cell =
              cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(block.first_column + c)];
          if (cell != cells[static_cast<std::size_t>(r)]
                           [static_cast<std::size_t>(reference.first_column + c)]) {
            return false;
          }
          symbols += IsSymbol(cell);
        }
      }
    }
  }
  return symbols > 0;
}

TEST_F(TerminalTest, TheMachineShowsAHeldKeyAndTheTerminalComesBack) {
  const fs::path cartridge = fs::path(DUVO_MSX_CARTRIDGE_DIR) / "machine_keyboard.rom";
  if (!fs::exists(cartridge)) GTEST_SKIP() << "the test cartridges were not assembled (pasmo)";
  if (!fs::exists("/usr/share/cbios/cbios_main_msx1.rom")) GTEST_SKIP() << "no C-BIOS (cbios)";
  fs::copy_file(cartridge, folder_ / "KEYS.ROM");
  auto pane = probe({"machine", "KEYS.ROM"});
  // C-BIOS's logo, then the cartridge's matrix with nothing held.
  std::vector<std::u32string> up;
  ASSERT_TRUE(pane->waitFor(
      [&](const auto& rows) {
        up = Cells(rows);
        return AllBitsUp(up);
      },
      20))
      << pane->row(4);
  EXPECT_EQ(pane->format("#{alternate_on}"), "1");

  using duvo::msx::MsxKey;
  struct Case {
    std::string tmux_keys;
    std::vector<MsxKey> held;
  };
  const std::vector<Case> cases = {
      {"-l a", {MsxKey::A}},      {"-l A", {MsxKey::A, MsxKey::Shift}},
      {"-l 7", {MsxKey::Digit7}}, {"Space", {MsxKey::Space}},
      {"Up", {MsxKey::Up}},       {"Enter", {MsxKey::Return}},
      {"F1", {MsxKey::F1}},       {"C-b", {MsxKey::B, MsxKey::Ctrl}},
  };
  for (const Case& c : cases) {
    std::set<std::pair<int, int>> expected;
    for (const MsxKey key : c.held) {
      const auto [row, bit] = duvo::msx::matrixPosition(key);
      const CellBlock block = MatrixBitCells(row, bit);
      for (int r = block.first_row; r <= block.last_row; ++r) {
        for (int column = block.first_column; column <= block.last_column; ++column) {
          expected.insert({r, column});
        }
      }
    }
    // Held as a terminal repeats a key: a press, the wait, then repeats.
    pane->keys(c.tmux_keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::set<std::pair<int, int>> changed;
    const bool shown = pane->waitFor(
        [&](const auto& rows) {
          pane->keys(c.tmux_keys);
          changed = Differences(up, Cells(rows));
          if (changed.empty()) return false;
          // Every key held shows, and nothing else.
          for (const auto& cell : changed) {
            if (!expected.contains(cell)) return false;
          }
          for (const MsxKey key : c.held) {
            const auto [row, bit] = duvo::msx::matrixPosition(key);
            const CellBlock block = MatrixBitCells(row, bit);
            bool seen = false;
            for (const auto& [r, column] : changed) {
              seen = seen || (r >= block.first_row && r <= block.last_row &&
                              column >= block.first_column && column <= block.last_column);
            }
            if (!seen) return false;
          }
          return true;
        },
        10);
    EXPECT_TRUE(shown) << c.tmux_keys << ": " << changed.size() << " cells changed";
    // Once the terminal sends no more, the key comes up.
    EXPECT_TRUE(pane->waitFor([&](const auto& rows) { return AllBitsUp(Cells(rows)); }, 5))
        << c.tmux_keys << " stays down";
  }

  pane->keys("F12");
  ASSERT_TRUE(pane->waitForText("back"));
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForEnd());
  EXPECT_EQ(pane->file("status"), "0");
  pane->expectGivenBack();
}

// Without a display and without a terminal there is nowhere to run.
TEST(TerminalHostChoice, NoDisplayAndNoTerminalSaysSoInOneLine) {
  for (const std::string option : {"", "--terminal"}) {
    const fs::path folder = MakeTemporaryFolder();
    const std::string command = "cd " + Quote(folder.string()) +
                                " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                Quote(DUVO_PROGRAM) + " " + option +
                                " < /dev/null > out.txt 2> err.txt; echo $?";
    EXPECT_EQ(TrimRight(Output(command)), "2") << option;
    EXPECT_EQ(Lines(FileContents(folder / "err.txt")).size(), 1u) << option;
    EXPECT_EQ(FileContents(folder / "out.txt"), "") << option;
  }
}

// ---------------------------------------------------------------------------
// Duvo itself, compared with what the headless host shows of the same run

class DuvoInTerminalTest : public TerminalTest {
 protected:
  // The text cells the headless host shows after this script.
  std::vector<std::string> headlessRows(const std::string& script) {
    const fs::path folder = MakeTemporaryFolder();
    std::ofstream(folder / "script.txt") << script << "text dump.txt\n";
    const std::string command = "cd " + Quote(folder.string()) + " && " + Quote(DUVO_PROGRAM) +
                                " --headless --script script.txt >/dev/null 2>&1";
    (void)std::system(command.c_str());
    return Lines(FileContents(folder / "dump.txt"));
  }

  // Every cell that holds a character in the dump shows it in the pane;
  // every other cell is blank or a block or line symbol.
  void expectTextShown(const std::vector<std::string>& pane_rows,
                       const std::vector<std::string>& dump, int first_row, int last_row) {
    ASSERT_GE(dump.size(), static_cast<std::size_t>(last_row));
    ASSERT_GE(pane_rows.size(), static_cast<std::size_t>(last_row));
    for (int row = first_row; row <= last_row; ++row) {
      const std::u32string expected = duvo::DecodeUtf8(dump[static_cast<std::size_t>(row - 1)]);
      std::u32string shown = duvo::DecodeUtf8(pane_rows[static_cast<std::size_t>(row - 1)]);
      shown.resize(std::max(shown.size(), expected.size()), U' ');
      for (std::size_t column = 0; column < expected.size(); ++column) {
        if (expected[column] != U' ') {
          EXPECT_EQ(shown[column], expected[column])
              << "row " << row << " column " << column + 1 << ": "
              << pane_rows[static_cast<std::size_t>(row - 1)];
        } else {
          EXPECT_TRUE(shown[column] == U' ' || IsSymbol(shown[column]))
              << "row " << row << " column " << column + 1 << ": "
              << pane_rows[static_cast<std::size_t>(row - 1)];
        }
      }
    }
  }

  std::unique_ptr<Pane> duvo(const Pane::Options& options = {}) {
    return std::make_unique<Pane>(folder_, std::vector<std::string>{DUVO_PROGRAM}, options);
  }

  // From the start to the prompt, through the splash picture and the name.
  void logIn(Pane& pane) {
    ASSERT_TRUE(pane.waitForText("Initializing Emu!"));
    // The boot lines are text; the splash picture is symbols.
    ASSERT_TRUE(pane.waitFor([](const auto& rows) { return CountSymbols(rows) > 500; }));
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("Insert Username:"));
    // The line being edited shows the terminal's cursor where it types.
    const auto rows = pane.rows();
    const auto question = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
      return row.starts_with("Insert Username:?");
    });
    ASSERT_NE(question, rows.end());
    EXPECT_EQ(pane.format("#{cursor_flag} #{cursor_x} #{cursor_y}"),
              "1 18 " + std::to_string(question - rows.begin()));
    pane.type("Tester");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitForText("Username: Tester"));
  }

  static constexpr const char* kLogIn =
      "wait 14.5\nkey Enter\nwait 1\ntype Tester\nkey Enter\nwait 1\n";
};

TEST_F(DuvoInTerminalTest, StartsInTheTerminalWithItsBootLines) {
  auto pane = duvo();
  // The last boot line shows for two seconds before the splash picture.
  std::vector<std::string> rows;
  ASSERT_TRUE(pane->waitFor([&](const auto& shown) {
    rows = shown;
    return shown.size() >= 9 && shown[8] == "Initializing Emu!";
  })) << pane->row(1);
  ASSERT_EQ(rows.size(), 25u);
  expectTextShown(rows, headlessRows("wait 13.9\n"), 1, 25);
  EXPECT_EQ(rows[0], "Duvo" + std::string(72, ' ') + "0.29");
}

TEST_F(DuvoInTerminalTest, ShowsTheSplashPictureInTheColoursTheTerminalHas) {
  struct Case {
    std::string name;
    Pane::Options options;
    std::string colour_form;  // what every colour's parameters hold after 3 or 4
    std::size_t fewest_colours;
  };
  const std::vector<Case> cases = {
      {"direct colour", {.colorterm = "truecolor"}, "8;2;", 300},
      {"256 colours", {}, "8;5;", 60},
      {"16 colours", {.colorterm = "", .environment = "TERM=screen"}, "", 12},
  };
  // The three start together: the boot takes its 14 s once.
  std::vector<std::unique_ptr<Pane>> panes;
  for (const Case& c : cases) {
    const std::vector<std::string> program = {DUVO_PROGRAM};
    panes.push_back(std::make_unique<Pane>(MakeTemporaryFolder(), program, c.options));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    Pane& pane = *panes[i];
    ASSERT_TRUE(pane.waitFor([](const auto& rows) { return CountSymbols(rows) > 500; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::set<std::string> colours;
    for (const auto& row : pane.colouredRows()) {
      for (const ColouredCell& cell : row) {
        for (const std::string& colour : {cell.foreground, cell.background}) {
          if (colour.empty()) continue;  // the terminal's default
          colours.insert(colour);
          if (!cases[i].colour_form.empty()) {
            EXPECT_EQ(colour.substr(1, 4), cases[i].colour_form) << colour;
          } else {
            EXPECT_LE(colour.size(), 3u) << colour;
          }
        }
      }
    }
    EXPECT_GT(colours.size(), cases[i].fewest_colours);
  }
}

TEST_F(DuvoInTerminalTest, ShowsTheHelpPanelAsTextInTheHeaderFramesLines) {
  auto pane = duvo();
  ASSERT_NO_FATAL_FAILURE(logIn(*pane));
  pane->keys("F1");
  ASSERT_TRUE(pane->waitForText("H E L P"));
  ASSERT_TRUE(pane->waitForText("Play a secret game?"));
  const auto rows = pane->rows();
  const auto dump = headlessRows(std::string(kLogIn) + "key F1\nwait 1\n");
  expectTextShown(rows, dump, 1, 2);
  expectTextShown(rows, dump, 4, 25);
  // The prompt on row 3 is written in its own background colour: unseen.
  ASSERT_GE(dump.size(), 3u);
  EXPECT_NE(dump[2].find("Duvo >"), std::string::npos);
  EXPECT_EQ(rows[2].find("Duvo >"), std::string::npos) << rows[2];
  EXPECT_GT(CountSymbols(rows), 200) << "the header frame's lines";
  EXPECT_EQ(pane->format("#{cursor_flag}"), "0");
}

TEST_F(DuvoInTerminalTest, APongRallyMovesOnTheScreen) {
  auto pane = duvo();
  ASSERT_NO_FATAL_FAILURE(logIn(*pane));
  pane->type("q1v8ka");
  pane->keys("Enter");
  // 40 columns: each character is followed by a blank.
  ASSERT_TRUE(pane->waitForText("F i r s t   t o   f i v e"));
  ASSERT_TRUE(pane->waitFor([&](const auto&) { return !pane->waitForText("F i r s t", 0); }, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto before = pane->rows();
  EXPECT_TRUE(pane->waitFor([&](const auto& rows) { return rows != before; }, 5));
  // The court's border and centre line alone fill some 230 cells.
  EXPECT_GT(CountSymbols(pane->rows()), 200);
}

// A copy of the program with no splash picture beside it or in its data folder.
TEST_F(DuvoInTerminalTest, AMissingSplashPictureSaysWhereItWasLookedFor) {
  const fs::path bin = MakeTemporaryFolder() / "bin";
  fs::create_directories(bin);
  fs::copy_file(DUVO_PROGRAM, bin / "duvo");
  Pane pane(folder_, {(bin / "duvo").string()}, {});
  ASSERT_TRUE(pane.waitForEnd(40));
  EXPECT_EQ(pane.file("status"), "1");
  EXPECT_EQ(pane.file("stderr.txt"),
            "duvo: no splash picture duvo.drv in " + fs::canonical(folder_).string() + ", " +
                (bin / "../share/duvo").lexically_normal().string() + ", " + bin.string());
  EXPECT_EQ(pane.file("modes-after"), pane.file("modes-before"));
}

TEST_F(DuvoInTerminalTest, QuitShowsTheFarewellAndGivesTheTerminalBack) {
  auto pane = duvo();
  ASSERT_NO_FATAL_FAILURE(logIn(*pane));
  pane->type("Quit");
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForText("Programmed by"));
  expectTextShown(pane->rows(),
                  headlessRows(std::string(kLogIn) + "type Quit\nkey Enter\nwait 1\n"), 1, 25);
  pane->keys("Enter");
  ASSERT_TRUE(pane->waitForEnd());
  EXPECT_EQ(pane->file("status"), "0");
  pane->expectGivenBack();
}

}  // namespace
