#include "shell/launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/internal/screen.h"
#include "tests/shell/shell_session.h"
#include "tests/support/argument_recorder.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_setting.h"
#include "tests/support/screen_text.h"
#include "tests/support/temporary_folder.h"

namespace duvo::testing {
namespace {

namespace fs = std::filesystem;

// DUVO_EMULATOR set to a small program that writes the count of its
// arguments, then each argument, one a line.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FolderWithSplash();
    std::ofstream(folder_ / "game.rom") << "ROM";
    const auto recorder = folder_ / "recorder.sh";
    std::ofstream(recorder)
        << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
           "done; } > '"
        << (folder_ / "arguments.txt").string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
    emulator_.emplace("DUVO_EMULATOR", recorder.string());
  }

  // F12, Shift to go on, the name (blanks as keys), Enter, the screen, Shift to play.
  HeadlessRun Launch(const std::string& name_keys) {
    return RunSession("key F12\nwait 0.5\nkey Shift\nwait 0.5\n" + name_keys +
                          "key Enter\nwait 0.5\ntext launch.txt\nkey Shift\nwait 0.5\n" +
                          std::string(kQuitScript),
                      folder_);
  }

  std::vector<std::string> Arguments() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ / "arguments.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path folder_;
  std::optional<ScopedSetting> emulator_;
};

struct RomNameCase {
  const char* label;
  std::string keys;
  std::string rom_name;  // as the emulator must receive it
};
void PrintTo(const RomNameCase& value, std::ostream* out) {
  *out << value.label;
}

class RomNameTest : public LauncherTest, public ::testing::WithParamInterface<RomNameCase> {};

TEST_P(RomNameTest, ArrivesAsOneArgumentAndRunsNothingElse) {
  const auto& rom = GetParam();
  std::ofstream(folder_ / rom.rom_name) << "ROM";
  const auto run = Launch(rom.keys);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"1", rom.rom_name}));
  EXPECT_FALSE(fs::exists(folder_ / "pwned"));
  const auto dump = run.rows("launch.txt");
  EXPECT_EQ(RowOf(dump, 16), Row("Press any key to go on...", 2));
  EXPECT_EQ(RowOf(dump, 18), Row("Duvo - BRMSX Launch Feature...", 2));
  EXPECT_EQ(RowOf(dump, 20).substr(0, 25), " Name of the ROM to Play:");
  if (rom.rom_name.size() < 50) {
    EXPECT_EQ(RowOf(dump, 21), Row("Press any key to play " + rom.rom_name + " ...", 2));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, RomNameTest,
    ::testing::Values(RomNameCase{"Plain", KeysFor("game.rom"), "game.rom"},
                      RomNameCase{"BlanksAroundAreTrimmed", KeysFor("  game.rom  "), "game.rom"},
                      RomNameCase{"BlankInside", KeysFor("my game.rom"), "my game.rom"},
                      RomNameCase{"Semicolon", KeysFor("a.rom; touch pwned"), "a.rom; touch pwned"},
                      RomNameCase{"CommandSubstitution", KeysFor("$(touch pwned).rom"),
                                  "$(touch pwned).rom"},
                      RomNameCase{"Longest", KeysFor(std::string(114, 'r')), std::string(114, 'r')},
                      // Typed as listed, in PC characters: the name on disk.
                      RomNameCase{"PcCharacters", "type caf\u00E9 \u00BDsize \u2550.ROM\n",
                                  "caf\u00E9 \u00BDsize \u2550.ROM"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LauncherTest, KeyThatEndsTheFirstWaitReachesTheQuestion) {
  // Enter: an empty name, and the emulator starts with no argument.
  const auto run = RunSession(
      "key F12\nwait 0.5\nkey Enter\nwait 0.5\ntext launch.txt\nkey Shift\n"
      "wait 0.5\n" +
          std::string(kQuitScript),
      folder_);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(RowOf(run.rows("launch.txt"), 21), Row("Press any key to play  ...", 2));
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"0"}));
}

TEST_F(LauncherTest, LetterThatEndsTheFirstWaitStartsTheName) {
  const auto run = RunSession(
      "key F12\nwait 0.5\nkey g\nwait 0.5\ntext question.txt\ntype ame.rom\n"
      "key Enter\nwait 0.5\nkey Shift\nwait 0.5\n" +
          std::string(kQuitScript),
      folder_);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(RowOf(run.rows("question.txt"), 20), Row("Name of the ROM to Play:g", 2));
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"1", "game.rom"}));
}

// With no emulator the message stays on view, and the key that ends it is
// the next prompt's first: here F1 opens the Help panel.
TEST_F(LauncherTest, AMissingEmulatorIsReportedUntilAKeyThatReachesThePrompt) {
  emulator_.emplace("DUVO_EMULATOR", (folder_ / "absent").string());
  const auto run =
      RunSession("key F12\nwait 0.5\nkey Shift\nwait 0.5\n" + KeysFor("game.rom") +
                     "key Enter\nkey Shift\nwait 0.5\ntext missing.txt\nwait 5\ntext later.txt\n"
                     "key F1\nwait 0.5\ntext help.txt\n" +
                     std::string(kQuitScript),
                 folder_);
  EXPECT_EQ(run.exit_status, 0);
  for (const char* dump : {"missing.txt", "later.txt"}) {
    EXPECT_EQ(RowOf(run.rows(dump), 22), Row("Bad command or file name")) << dump;
  }
  EXPECT_EQ(RowOf(run.rows("help.txt"), 8),
            Row("< ---------------  H E L P -------------------- >", 2));
}

// A name that names no file here is said on one line, on view until a key
// that then reaches the prompt, and no emulator starts, whichever would have.
TEST_F(LauncherTest, ANameThatIsNoFileHereIsSaidAndNothingStarts) {
  struct Case {
    std::string label;
    std::string name;
    bool setting, here, on_path;
    std::optional<std::string> display;
  };
  const std::vector<Case> cases = {
      {"the setting's emulator", "NOPE.ROM", true, false, false, ":7"},
      {"a folder is no file", "roms", true, false, false, ":7"},
      {"BRMSX.EXE here", "NOPE.ROM", false, true, false, ":7"},
      {"openMSX on the path", "NOPE.ROM", false, false, true, ":7"},
      {"openMSX without a display", "NOPE.ROM", false, false, true, std::nullopt},
      {"no emulator at all", "NOPE.ROM", false, false, false, ":7"},
  };
  fs::create_directories(folder_ / "roms");
  fs::create_directories(folder_ / "bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(folder_ / "arguments.txt");
    fs::remove(folder_ / "BRMSX.EXE");
    fs::remove(folder_ / "bin" / "openmsx");
    if (c.here) fs::copy_file(folder_ / "recorder.sh", folder_ / "BRMSX.EXE");
    if (c.on_path) fs::copy_file(folder_ / "recorder.sh", folder_ / "bin" / "openmsx");
    emulator_.emplace(
        "DUVO_EMULATOR",
        c.setting ? std::optional<std::string>((folder_ / "recorder.sh").string()) : std::nullopt);
    ScopedSetting path("PATH", (folder_ / "bin").string());
    ScopedSetting display("DISPLAY", c.display);
    ScopedSetting wayland_display("WAYLAND_DISPLAY", std::nullopt);
    const auto run = RunSession("key F12\nwait 0.5\nkey Shift\nwait 0.5\n" + KeysFor(c.name) +
                                    "key Enter\nkey Shift\nwait 0.5\ntext missing.txt\nwait 5\n"
                                    "text later.txt\nkey F1\nwait 0.5\ntext help.txt\n" +
                                    std::string(kQuitScript),
                                folder_);
    EXPECT_EQ(run.exit_status, 0);
    for (const char* dump : {"missing.txt", "later.txt"}) {
      EXPECT_EQ(RowOf(run.rows(dump), 22), Row("File not found - " + c.name)) << dump;
      EXPECT_EQ(RowOf(run.rows(dump), 23), Row("")) << dump;
    }
    EXPECT_FALSE(fs::exists(folder_ / "arguments.txt")) << "an emulator ran";
    EXPECT_EQ(RowOf(run.rows("help.txt"), 8),
              Row("< ---------------  H E L P -------------------- >", 2));
  }
}

// An emulator that ends with a failure status shows the last lines it
// wrote on standard error under the panel, as many as the rows there hold,
// until a key that then reaches the prompt.
TEST_F(LauncherTest, AnEmulatorThatFailsShowsItsLastErrorLinesUntilAKey) {
  struct Case {
    std::string label;
    std::string body;                // of the emulator's shell script
    std::vector<std::string> shown;  // rows 22 to 24
  };
  const std::string long_line(100, 'x');
  const std::vector<Case> cases = {
      {"failing with lines",
       "echo 'emu: cannot load game.rom' >&2; echo 'emu: giving up' >&2; exit 1",
       {"emu: cannot load game.rom", "emu: giving up", ""}},
      {"more lines than rows",
       "for i in 1 2 3 4 5; do echo \"error $i\" >&2; done; exit 2",
       {"error 3", "error 4", "error 5"}},
      {"ended by a signal", "echo 'emu: crashed' >&2; kill -SEGV $$", {"emu: crashed", "", ""}},
      {"a long line, in colour",
       "printf '\\033[31m%s\\033[0m\\n' " + long_line + " >&2; exit 1",
       {std::string(79, 'x'), "", ""}},
      {"failing in silence", "echo 'only to standard output'; exit 1", {"", "", ""}},
      {"ending well", "echo 'emu: a note' >&2; exit 0", {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path emulator = folder_ / "failing.sh";
    std::ofstream(emulator) << "#!/bin/sh\n" << c.body << "\n";
    fs::permissions(emulator, fs::perms::owner_all);
    emulator_.emplace("DUVO_EMULATOR", emulator.string());
    const auto run =
        RunSession("key F12\nwait 0.5\nkey Shift\nwait 0.5\n" + KeysFor("game.rom") +
                       "key Enter\nkey Shift\nwait 0.5\ntext failed.txt\nwait 5\ntext later.txt\n"
                       "key F1\nwait 0.5\ntext help.txt\n" +
                       std::string(kQuitScript),
                   folder_);
    EXPECT_EQ(run.exit_status, 0);
    // Shown or not, what stays on view until the key is the same.
    for (const char* dump : {"failed.txt", "later.txt"}) {
      for (int row = 22; row <= 24; ++row) {
        EXPECT_EQ(RowOf(run.rows(dump), row), Row(c.shown[static_cast<std::size_t>(row - 22)]))
            << dump << " row " << row;
      }
    }
    EXPECT_EQ(RowOf(run.rows("help.txt"), 8),
              Row("< ---------------  H E L P -------------------- >", 2));
  }
}

// openmsx on the PATH, nothing set and no BRMSX.EXE: it plays where a
// display can take its window; with none the built-in machine plays, and
// here, with no C-BIOS in the folder named, says so until a key, which
// reaches the prompt.
struct DisplayCase {
  const char* label;
  std::optional<std::string> display, wayland_display;
};
void PrintTo(const DisplayCase& value, std::ostream* out) {
  *out << value.label;
}

class InstalledEmulatorTest : public LauncherTest,
                              public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(InstalledEmulatorTest, PlaysWhereThereIsADisplayAndTheBuiltInMachineWhereThereIsNone) {
  const auto& displays = GetParam();
  emulator_.emplace("DUVO_EMULATOR", std::nullopt);
  fs::create_directories(folder_ / "bin");
  fs::copy_file(folder_ / "recorder.sh", folder_ / "bin" / "openmsx");
  ScopedSetting path("PATH", (folder_ / "bin").string());
  ScopedSetting display("DISPLAY", displays.display);
  ScopedSetting wayland_display("WAYLAND_DISPLAY", displays.wayland_display);
  ScopedSetting cbios("DUVO_CBIOS", "no-cbios");
  const auto run =
      RunSession("key F12\nwait 0.5\nkey Shift\nwait 0.5\n" + KeysFor("game.rom") +
                     "key Enter\nkey Shift\nwait 0.5\ntext after.txt\nwait 5\ntext later.txt\n"
                     "key F1\nwait 0.5\ntext help.txt\n" +
                     std::string(kQuitScript),
                 folder_);
  EXPECT_EQ(run.exit_status, 0);
  const bool plays =
      !displays.display.value_or("").empty() || !displays.wayland_display.value_or("").empty();
  if (plays) {
    EXPECT_EQ(Arguments(),
              (std::vector<std::string>{"4", "-machine", "C-BIOS_MSX1", "-cart", "game.rom"}));
    EXPECT_EQ(RowOf(run.rows("after.txt"), 22), Row(""));
  } else {
    EXPECT_FALSE(fs::exists(folder_ / "arguments.txt")) << "openmsx did not run";
    for (const char* dump : {"after.txt", "later.txt"}) {
      EXPECT_EQ(RowOf(run.rows(dump), 22),
                Row("No cbios_main_msx1.rom (C-BIOS, looked for in no-cbios)"))
          << dump;
    }
  }
  EXPECT_EQ(RowOf(run.rows("help.txt"), 8),
            Row("< ---------------  H E L P -------------------- >", 2));
}

INSTANTIATE_TEST_SUITE_P(Launcher, InstalledEmulatorTest,
                         ::testing::Values(DisplayCase{"X", ":7", std::nullopt},
                                           DisplayCase{"Wayland", std::nullopt, "wayland-0"},
                                           DisplayCase{"EmptyIsNone", "", ""},
                                           DisplayCase{"None", std::nullopt, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(LauncherTest, NameOf115CharactersEndsThroughTheErrorExit) {
  const auto run = Launch(KeysFor(std::string(115, 'r')));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_FALSE(fs::exists(folder_ / "arguments.txt")) << "nothing was run";
  const auto& screen = CurrentScreen();
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.rows; ++row) rows.push_back(ScreenRowText(screen, row));
  const int error_row = FindRow(rows, "An error has occured...");
  ASSERT_NE(error_row, 0);
  EXPECT_EQ(RowOf(rows, error_row), Row("An error has occured..."));
  EXPECT_EQ(RowOf(rows, error_row + 1), Row("Please Try restarting Duvo."));
  EXPECT_EQ(screen.cell(error_row, 1).foreground, 15) << "in the launcher's white";
}

using EmulatorCommandTest = ArgumentRecorderTest;

TEST_F(EmulatorCommandTest, SettingGroupsQuotedWords) {
  std::string recorder = WriteRecorder("my emu/recorder").string();
  ScopedSetting emulator("DUVO_EMULATOR", "\"" + recorder + "\"  -a \"b c\"");
  RunProgram(ChooseEmulator("game.rom").command);
  EXPECT_EQ(FileContents(record()), "-a\nb c\ngame.rom\n");
}

TEST_F(EmulatorCommandTest, DefaultEmulatorIsTheOneInTheCurrentFolder) {
  ScopedSetting emulator("DUVO_EMULATOR", std::nullopt);
  WriteRecorder("BRMSX.EXE");
  RunProgram(ChooseEmulator("game.rom").command);
  EXPECT_EQ(FileContents(record()), "game.rom\n");

  RunProgram(ChooseEmulator("").command);  // an empty name is no argument
  EXPECT_EQ(FileContents(record()), "");
}

TEST_F(EmulatorCommandTest, EmulatorThatCannotStartSaysSoUntilAKeyAndReturns) {
  ScopedSetting emulator("DUVO_EMULATOR", (folder.path() / "absent").string());
  host.keyAt(host.now() + 1, 'x');
  EXPECT_NO_THROW(RunProgram(ChooseEmulator("game.rom").command));
  EXPECT_EQ(RowTrimmed(1), "Bad command or file name");
  EXPECT_EQ(PollKey(), "x");
}

TEST_F(EmulatorCommandTest, CommandLineHoldsAtMost124Characters) {
  ScopedSetting emulator("DUVO_EMULATOR", WriteRecorder("recorder").string());
  RunProgram(ChooseEmulator(std::string(114, 'n')).command);
  EXPECT_EQ(FileContents(record()), std::string(114, 'n') + "\n");
  std::filesystem::remove(record());
  EXPECT_THROW(ChooseEmulator(std::string(115, 'n')), RuntimeError);
  EXPECT_FALSE(std::filesystem::exists(record()));
}

// Which emulator Play picks, with only a stand-in openmsx (or none) on the
// PATH: the setting, BRMSX.EXE here, openmsx where there is a display, the
// built-in machine (no words) otherwise or when the setting asks for it.
struct ChoiceCase {
  const char* label;
  std::optional<std::string> setting;  // "recorder" for the stand-in's path
  bool here, on_path, executable, display;
  std::string rom_name;
  std::vector<std::string> words;  // the command, the program's name first; none: built-in
};
void PrintTo(const ChoiceCase& value, std::ostream* out) {
  *out << value.label;
}

class EmulatorChoiceTest : public ArgumentRecorderTest,
                           public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(EmulatorChoiceTest, SettingThenCurrentFolderThenOpenMsxThenTheBuiltInMachine) {
  const auto& choice = GetParam();
  const std::string recorder = WriteRecorder("emulator").string();
  std::optional<std::string> setting = choice.setting;
  if (setting && setting->starts_with("recorder")) setting = recorder + setting->substr(8);
  ScopedSetting emulator("DUVO_EMULATOR", setting);
  if (choice.here) WriteRecorder("BRMSX.EXE");
  if (choice.on_path) {
    const auto openmsx = WriteRecorder("bin/openmsx");
    if (!choice.executable) chmod(openmsx.c_str(), 0644);
  }
  std::filesystem::create_directories(folder.path() / "bin");
  // Only the stand-in: no openmsx installed here may run.
  ScopedSetting path("PATH", (folder.path() / "bin").string());
  ScopedSetting display("DISPLAY",
                        choice.display ? std::optional<std::string>(":7") : std::nullopt);
  ScopedSetting wayland_display("WAYLAND_DISPLAY", std::nullopt);

  const EmulatorChoice chosen = ChooseEmulator(choice.rom_name);
  EXPECT_EQ(chosen.built_in, choice.words.empty());
  std::vector<std::string> words = chosen.command;
  if (!words.empty() && words.front() == recorder) words.front() = "emulator";
  EXPECT_EQ(words, choice.words);
  if (chosen.built_in) return;

  RunProgram(chosen.command);
  std::string arguments;
  for (std::size_t i = 1; i < choice.words.size(); ++i) arguments += choice.words[i] + "\n";
  EXPECT_EQ(FileContents(record()), arguments) << "the program that ran";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Launcher, EmulatorChoiceTest,
    ::testing::Values(
        //        label                  setting     here   path   exec   display name
        ChoiceCase{"OpenMsx",              {},         false, true,  true,  true,  "game.rom",
                   {"openmsx", "-machine", "C-BIOS_MSX1", "-cart", "game.rom"}},
        ChoiceCase{"OpenMsxWithoutName",   {},         false, true,  true,  true,  "",
                   {"openmsx", "-machine", "C-BIOS_MSX1"}},
        ChoiceCase{"OpenMsxNameWithBlanks", {},        false, true,  true,  true,  "my game.rom",
                   {"openmsx", "-machine", "C-BIOS_MSX1", "-cart", "my game.rom"}},
        ChoiceCase{"OpenMsxWithoutDisplay", {},        false, true,  true,  false, "game.rom", {}},
        ChoiceCase{"NothingInstalled",     {},         false, false, true,  true,  "game.rom", {}},
        ChoiceCase{"NotExecutableIsNotInstalled", {},  false, true,  false, true,  "game.rom", {}},
        ChoiceCase{"CurrentFolderFirst",   {},         true,  true,  true,  true,  "game.rom",
                   {"./BRMSX.EXE", "game.rom"}},
        ChoiceCase{"SettingFirst",         "recorder", true,  true,  true,  true,  "game.rom",
                   {"emulator", "game.rom"}},
        ChoiceCase{"SettingAsksForTheBuiltInMachine", "built-in", true, true, true, true,
                   "game.rom", {}},
        ChoiceCase{"BuiltInAmongOtherWordsIsAnArgument", "recorder built-in", false, false, true,
                   true, "game.rom", {"emulator", "built-in", "game.rom"}}),
    [](const auto& info) { return std::string(info.param.label); });
// clang-format on

}  // namespace
}  // namespace duvo::testing
