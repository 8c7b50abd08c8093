// Play on the built-in MSX machine, through the headless host, with our own
// cartridges: the keys on the matrix, the sound on the run's timeline, the
// pictures on the host clock, the way back, and what stops it from playing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "msx/machine/msx_keys.h"
#include "platform/internal/screen.h"
#include "tests/shell/shell_session.h"
#include "tests/support/png_file.h"
#include "tests/support/recording_host.h"
#include "tests/support/scoped_setting.h"
#include "tests/support/wav_file.h"

namespace duvo::testing {
namespace {

namespace fs = std::filesystem;
using msx::MsxKey;

// C-BIOS shows its logo for a while before it starts a cartridge.
constexpr const char* kBootWait = "wait 4\n";

fs::path Cartridge(const std::string& name) {
  return fs::path(DUVO_MSX_CARTRIDGE_DIR) / (name + ".rom");
}

// Nothing set but the built-in machine, whatever is installed here.
class BuiltInMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Cartridge("machine_keyboard")) || !fs::exists(Cartridge("machine_sound"))) {
      GTEST_SKIP() << "the test cartridges were not assembled (pasmo is missing)";
    }
    folder_ = FolderWithSplash();
  }

  void Copy(const std::string& cartridge, const std::string& as) {
    fs::copy_file(Cartridge(cartridge), folder_ / as);
  }

  // From the prompt: Play, the name, the key that starts the machine, then
  // `in_machine`, F12 and the text back at the prompt (back.txt); then the
  // farewell.
  HeadlessRun Play(const std::string& rom_name, const std::string& in_machine,
                   const std::string& play_key = "key Enter\n", const std::string& before = "",
                   HeadlessOptions options = {}) {
    return RunHeadless(LoginScript() + before + "key F12\nwait 0.5\nkey Shift\nwait 0.5\n" +
                           KeysFor(rom_name) + "key Enter\nwait 0.5\n" + play_key + in_machine +
                           "key F12\nwait 0.5\ntext back.txt\n" + std::string(kQuitScript),
                       RunDuvo, folder_, std::move(options));
  }

  fs::path folder_;
  ScopedSetting emulator_{"DUVO_EMULATOR", "built-in"};
  ScopedSetting cbios_{"DUVO_CBIOS", std::nullopt};
};

// The keyboard cartridge's matrix as it shows it: row r on text row 1 + 2r,
// its bits from bit 7 at column 8 on, "0" for a held key. A "0" has three
// lit pixels on its glyph's top line, a "1" one.
std::array<std::uint8_t, 11> ShownMatrix(const PngPicture& picture) {
  std::array<std::uint8_t, 11> rows{};
  for (int row = 0; row < 11; ++row) {
    for (int bit = 7; bit >= 0; --bit) {
      const int x = 32 + (8 + 7 - bit) * 8, y = 24 + (1 + 2 * row) * 8;
      int lit = 0;
      for (int dx = 0; dx < 8; ++dx) lit += picture.at(x + dx, y)[0] > 200;
      if (lit != 3) rows[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(1 << bit);
    }
  }
  return rows;
}

// The matrix with these keys held.
std::array<std::uint8_t, 11> Held(std::initializer_list<MsxKey> keys) {
  std::array<std::uint8_t, 11> rows;
  rows.fill(0xFF);
  for (const MsxKey key : keys) {
    const msx::MatrixPosition at = msx::matrixPosition(key);
    rows[static_cast<std::size_t>(at.row)] &= static_cast<std::uint8_t>(~(1 << at.bit));
  }
  return rows;
}

std::string Hex(const std::array<std::uint8_t, 11>& rows) {
  std::string text;
  for (const std::uint8_t row : rows) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text += {kDigits[row >> 4], kDigits[row & 15], ' '};
  }
  return text;
}

struct PlacedKey {
  const char* name;  // as the script names it
  MsxKey key;
};

// clang-format off
constexpr PlacedKey kPlacedKeys[] = {
    {"1", MsxKey::Digit1}, {"2", MsxKey::Digit2}, {"3", MsxKey::Digit3}, {"4", MsxKey::Digit4},
    {"5", MsxKey::Digit5}, {"6", MsxKey::Digit6}, {"7", MsxKey::Digit7}, {"8", MsxKey::Digit8},
    {"9", MsxKey::Digit9}, {"0", MsxKey::Digit0}, {"-", MsxKey::Minus}, {"=", MsxKey::Equals},
    {"q", MsxKey::Q}, {"w", MsxKey::W}, {"e", MsxKey::E}, {"r", MsxKey::R}, {"t", MsxKey::T},
    {"y", MsxKey::Y}, {"u", MsxKey::U}, {"i", MsxKey::I}, {"o", MsxKey::O}, {"p", MsxKey::P},
    {"[", MsxKey::LeftBracket}, {"]", MsxKey::RightBracket},
    {"a", MsxKey::A}, {"s", MsxKey::S}, {"d", MsxKey::D}, {"f", MsxKey::F}, {"g", MsxKey::G},
    {"h", MsxKey::H}, {"j", MsxKey::J}, {"k", MsxKey::K}, {"l", MsxKey::L},
    {";", MsxKey::Semicolon}, {"'", MsxKey::Quote}, {"`", MsxKey::Backquote},
    {"\\", MsxKey::Backslash},
    {"z", MsxKey::Z}, {"x", MsxKey::X}, {"c", MsxKey::C}, {"v", MsxKey::V}, {"b", MsxKey::B},
    {"n", MsxKey::N}, {"m", MsxKey::M}, {",", MsxKey::Comma}, {".", MsxKey::Period},
    {"/", MsxKey::Slash}, {"Oem102", MsxKey::DeadKey},
    // A shifted sign is its key's place.
    {"!", MsxKey::Digit1}, {"Z", MsxKey::Z},
    {"Esc", MsxKey::Esc}, {"Tab", MsxKey::Tab}, {"Enter", MsxKey::Return},
    {"Backspace", MsxKey::Bs}, {"Space", MsxKey::Space},
    {"Shift", MsxKey::Shift}, {"RightShift", MsxKey::Shift},
    {"Ctrl", MsxKey::Ctrl}, {"RightCtrl", MsxKey::Ctrl},
    {"Alt", MsxKey::Graph}, {"AltGr", MsxKey::Code}, {"CapsLock", MsxKey::Caps},
    {"F1", MsxKey::F1}, {"F2", MsxKey::F2}, {"F3", MsxKey::F3}, {"F4", MsxKey::F4},
    {"F5", MsxKey::F5},
    {"Up", MsxKey::Up}, {"Down", MsxKey::Down}, {"Left", MsxKey::Left}, {"Right", MsxKey::Right},
    {"Home", MsxKey::Home}, {"Insert", MsxKey::Ins}, {"Delete", MsxKey::Del},
    {"End", MsxKey::Stop}, {"Pause", MsxKey::Stop}, {"PageUp", MsxKey::Select},
};
// clang-format on

// Each PC key held alone shows as its MSX key alone, and goes up again;
// the keys with no place show nothing.
TEST_F(BuiltInMachineTest, EachMappedKeyIsHeldAtItsPlaceUntilItsRelease) {
  Copy("machine_keyboard", "KEYS.ROM");
  std::string in_machine = kBootWait;
  int shot = 0;
  for (const PlacedKey& placed : kPlacedKeys) {
    in_machine += "press " + std::string(placed.name) + "\nwait 0.1\nscreenshot " +
                  std::to_string(shot++) + ".png\nrelease " + placed.name + "\nwait 0.1\n";
  }
  for (const char* unplaced : {"F6", "F10", "F11", "PageDown"}) {
    in_machine += "press " + std::string(unplaced) + "\nwait 0.1\nscreenshot " +
                  std::to_string(shot++) + ".png\nrelease " + unplaced + "\nwait 0.1\n";
  }
  in_machine += "screenshot up.png\n";
  const auto run = Play("KEYS.ROM", in_machine);
  ASSERT_EQ(run.exit_status, 0);

  shot = 0;
  for (const PlacedKey& placed : kPlacedKeys) {
    const PngPicture picture = ReadPngPicture(run.folder / (std::to_string(shot++) + ".png"));
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 240);
    EXPECT_EQ(Hex(ShownMatrix(picture)), Hex(Held({placed.key}))) << placed.name;
  }
  for (; shot < static_cast<int>(std::size(kPlacedKeys)) + 4; ++shot) {
    EXPECT_EQ(Hex(ShownMatrix(ReadPngPicture(run.folder / (std::to_string(shot) + ".png")))),
              Hex(Held({})))
        << "unplaced key " << shot - std::size(kPlacedKeys);
  }
  EXPECT_EQ(Hex(ShownMatrix(ReadPngPicture(run.folder / "up.png"))), Hex(Held({})));
}

// When keys go up: a key pressed and released at once, and a keystroke
// with no press before it, stay held long enough for a program that reads
// the matrix once a frame (this one shows what it read 25 ms later, so a
// screenshot 50 ms after a tap shows the tap); a held key stays held; two PC keys at one place
// hold it until both are up; the key that started the machine never
// reaches it, though it is still down.
TEST_F(BuiltInMachineTest, KeysComeUpByTheReleaseRules) {
  Copy("machine_keyboard", "KEYS.ROM");
  const auto run =
      Play("KEYS.ROM",
           std::string(kBootWait) +
               "screenshot start.png\nrelease d\n"
               "key a\nwait 0.05\nscreenshot tap.png\nwait 0.1\nscreenshot tap-up.png\n"
               "type b\nwait 0.05\nscreenshot typed.png\nwait 0.1\n"
               "screenshot typed-up.png\n"
               "press c\nwait 2\nscreenshot held.png\nrelease c\nwait 0.1\n"
               "press Shift\npress RightShift\nrelease Shift\nwait 0.1\n"
               "screenshot one-shift.png\nrelease RightShift\nwait 0.1\n"
               "screenshot no-shift.png\n"
               "press Ctrl\npress x\nwait 0.1\nscreenshot together.png\n"
               "release x\nrelease Ctrl\nwait 0.1\n",
           "press d\n");
  ASSERT_EQ(run.exit_status, 0);
  struct Expected {
    const char* shot;
    std::array<std::uint8_t, 11> matrix;
  };
  for (const Expected& expected : {
           Expected{"start.png", Held({})},
           Expected{"tap.png", Held({MsxKey::A})},
           Expected{"tap-up.png", Held({})},
           Expected{"typed.png", Held({MsxKey::B})},
           Expected{"typed-up.png", Held({})},
           Expected{"held.png", Held({MsxKey::C})},
           Expected{"one-shift.png", Held({MsxKey::Shift})},
           Expected{"no-shift.png", Held({})},
           Expected{"together.png", Held({MsxKey::Ctrl, MsxKey::X})},
       }) {
    EXPECT_EQ(Hex(ShownMatrix(ReadPngPicture(run.folder / expected.shot))), Hex(expected.matrix))
        << expected.shot;
  }
}

// F12 leaves the machine for the prompt as an outside program does: the key
// that started it is the prompt's first (here "H" of Help), and the screen
// is the PC's again.
TEST_F(BuiltInMachineTest, TheLeaveKeyReturnsToThePromptWithTheKeyThatStartedIt) {
  Copy("machine_keyboard", "KEYS.ROM");
  const auto run = RunHeadless(
      LoginScript() + "key F12\nwait 0.5\nkey Shift\nwait 0.5\n" + KeysFor("KEYS.ROM") +
          "key Enter\nwait 0.5\nkey H\n" + kBootWait +
          "screenshot machine.png\nkey F12\nwait 0.5\nscreenshot back.png\ntype elp\nkey Enter\n"
          "wait 0.5\ntext help.txt\n" +
          std::string(kQuitScript),
      RunDuvo, folder_);
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_EQ(ReadPngPicture(run.folder / "machine.png").width, 320);
  EXPECT_EQ(ReadPngPicture(run.folder / "back.png").width, 640);
  EXPECT_EQ(RowOf(run.rows("help.txt"), 8),
            Row("< ---------------  H E L P -------------------- >", 2));
}

// Pictures come as each frame completes, 50.16 a second on the host clock,
// each a new generation of the machine's own kind of screen, which names
// the cartridge and the way out.
TEST_F(BuiltInMachineTest, PicturesComeOncePerFrameOnTheHostClock) {
  Copy("machine_keyboard", "KEYS.ROM");
  std::vector<double> times;
  std::vector<std::uint64_t> generations;
  std::string title;
  const auto record = [&](std::unique_ptr<Host> inner) -> std::unique_ptr<Host> {
    Recorders recorders;
    recorders.on_present = [&](const Screen& screen, double now) {
      if (screen.mode != kMachinePictureMode) return;
      EXPECT_EQ(screen.width * screen.height, static_cast<int>(screen.pixels.size()));
      times.push_back(now);
      generations.push_back(screen.generation);
      title = screen.title;
    };
    return std::make_unique<RecordingHost>(std::move(inner), recorders);
  };
  const auto run = RunHeadlessWrapped(LoginScript() + "key F12\nwait 0.5\nkey Shift\nwait 0.5\n" +
                                          KeysFor("KEYS.ROM") +
                                          "key Enter\nwait 0.5\nkey Enter\nwait 3\nkey F12\n" +
                                          "wait 0.5\n" + std::string(kQuitScript),
                                      RunDuvo, record, folder_);
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_EQ(title, "KEYS.ROM - F12 returns to Duvo");
  // The first is the blank screen at power-on; then a frame each 71364
  // T-states of 3.579545 MHz.
  ASSERT_GT(times.size(), 140u);
  const double frame_seconds = 71364 / 3579545.0;
  EXPECT_NEAR((times.back() - times[1]) / static_cast<double>(times.size() - 2), frame_seconds,
              1e-6);
  for (std::size_t i = 2; i < times.size(); ++i) {
    EXPECT_NEAR(times[i] - times[i - 1], frame_seconds, 1e-3) << i;
    EXPECT_GT(generations[i], generations[i - 1]);
  }
}

// The cartridge's tones in the recording after the shell's beep, on the
// same clock: the beep where the MSX BASIC screen rang it, silence until
// the machine starts its cartridge, then 440 Hz, 1 kHz and 3 kHz for half a
// second each. The same script records the same bytes again.
TEST_F(BuiltInMachineTest, TheMachinesSoundIsRecordedOnTheRunsTimeline) {
  Copy("machine_sound", "TONES.ROM");
  HeadlessOptions options;
  options.record_audio_path = "run.wav";
  // After the login (15.7 s), MSX BASIC's beep, then Play: the machine
  // starts at 20.2 s.
  const std::string basic =
      "key F4\nwait 0.5\nkey Enter\nwait 1.5\ntype beep\nkey Enter\nwait 0.5\ntype Quit\n"
      "key Enter\nwait 0.5\n";
  const double start = 20.2;
  const auto run = Play("TONES.ROM", "wait 5\n", "key Enter\n", basic, options);
  ASSERT_EQ(run.exit_status, 0);
  const WavSound wav = ReadWavSound(run.folder / "run.wav");
  ASSERT_EQ(wav.sample_rate, 44100);
  const auto onset_after = [&](double seconds) {
    for (auto i = static_cast<std::size_t>(seconds * 44100); i < wav.samples.size(); ++i) {
      if (std::abs(wav.samples[i]) > 300) return static_cast<double>(i) / 44100;
    }
    return 0.0;
  };
  const double beep = onset_after(0);
  ASSERT_GT(beep, 15.7);
  ASSERT_LT(beep, start);
  EXPECT_NEAR(ZeroCrossings(wav, beep, beep + 0.24), 0.24 * 1600, 2) << "the beep's 800 Hz";
  EXPECT_EQ(onset_after(beep + 0.26), onset_after(start + 1)) << "silence until the cartridge";
  const double tones = onset_after(start);
  ASSERT_GT(tones, start + 1.0);
  ASSERT_LT(tones, start + 3.5);
  // Each stretch is 25 frames; crossings are counted well inside it.
  const double stretch = 25 * 71364 / 3579545.0;
  for (const auto& [index, hertz] :
       std::initializer_list<std::pair<int, double>>{{0, 440}, {1, 1000}, {2, 3000}}) {
    const double from = tones + index * stretch + 0.05, to = tones + (index + 1) * stretch - 0.05;
    const double expected = 2 * hertz * (to - from);
    EXPECT_NEAR(ZeroCrossings(wav, from, to), expected, 0.02 * expected) << hertz << " Hz";
  }

  const auto again = Play("TONES.ROM", "wait 5\n", "key Enter\n", basic, options);
  EXPECT_EQ(again.file("run.wav"), run.file("run.wav")) << "the same bytes every run";
}

// Moving sprites and their sound: the same script gives the same pictures
// and the same sound, byte for byte, every run.
TEST_F(BuiltInMachineTest, TheSameScriptGivesTheSameBytes) {
  if (!fs::exists(Cartridge("machine_sprites"))) GTEST_SKIP() << "no sprites cartridge";
  Copy("machine_sprites", "SPRITES.ROM");
  HeadlessOptions options;
  options.record_audio_path = "run.wav";
  const std::string shots = std::string(kBootWait) +
                            "screenshot 1.png\nwait 0.3\nscreenshot 2.png\nwait 0.77\n"
                            "screenshot 3.png\n";
  const auto first = Play("SPRITES.ROM", shots, "key Enter\n", "", options);
  const auto second = Play("SPRITES.ROM", shots, "key Enter\n", "", options);
  ASSERT_EQ(first.exit_status, 0);
  EXPECT_NE(first.file("1.png"), first.file("2.png")) << "the sprites moved";
  for (const char* file : {"1.png", "2.png", "3.png", "run.wav"}) {
    EXPECT_EQ(first.file(file), second.file(file)) << file;
  }
}

// What keeps the machine from playing is one line, on view until a key,
// which reaches the prompt (here F1, the Help panel); nothing runs.
struct RefusalCase {
  const char* label;
  const char* rom_name;
  std::string cbios;  // DUVO_CBIOS: "" for none, "missing" or "short" for a folder made so
  const char* line;   // with {} for the folder's path
};
void PrintTo(const RefusalCase& value, std::ostream* out) {
  *out << value.label;
}

class RefusalTest : public BuiltInMachineTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, SaysWhyInOneLineUntilAKeyAndRunsNothing) {
  const RefusalCase& refusal = GetParam();
  Copy("machine_keyboard", "GOOD.ROM");
  { std::ofstream(folder_ / "TEXT.ROM") << "not a cartridge at all\n"; }
  fs::create_directory(folder_ / "FOLDER.ROM");
  ASSERT_EQ(mkfifo((folder_ / "FIFO.ROM").c_str(), 0600), 0);
  std::optional<ScopedSetting> cbios;
  const fs::path cbios_folder = folder_ / "cbios";
  if (!refusal.cbios.empty()) {
    fs::create_directory(cbios_folder);
    if (refusal.cbios == "short") {
      std::ofstream(cbios_folder / "cbios_main_msx1.rom") << "short";
    }
    cbios.emplace("DUVO_CBIOS", cbios_folder.string());
  }
  std::string line = refusal.line;
  for (auto at = line.find("{}"); at != std::string::npos; at = line.find("{}")) {
    line.replace(at, 2, cbios_folder.string());
  }
  const auto run = RunHeadless(
      LoginScript() + "key F12\nwait 0.5\nkey Shift\nwait 0.5\n" + KeysFor(refusal.rom_name) +
          "key Enter\nwait 0.5\nkey Enter\nwait 0.5\ntext now.txt\nscreenshot now.png\nwait 5\n"
          "text later.txt\nkey F1\nwait 0.5\ntext help.txt\n" +
          std::string(kQuitScript),
      RunDuvo, folder_);
  ASSERT_EQ(run.exit_status, 0);
  // The line from row 22 on, as long as it runs.
  for (const char* dump : {"now.txt", "later.txt"}) {
    const auto rows = run.rows(dump);
    std::string shown;
    for (int row = 22; shown.size() < line.size(); ++row) shown += RowOf(rows, row);
    EXPECT_EQ(shown.substr(0, line.size()), line) << dump;
    EXPECT_EQ(shown.substr(line.size()), std::string(shown.size() - line.size(), ' ')) << dump;
  }
  EXPECT_EQ(ReadPngPicture(run.folder / "now.png").width, 640) << "no machine ran";
  EXPECT_EQ(RowOf(run.rows("help.txt"), 8),
            Row("< ---------------  H E L P -------------------- >", 2));
}

INSTANTIATE_TEST_SUITE_P(
    BuiltInMachine, RefusalTest,
    ::testing::Values(
        RefusalCase{"MissingRom", "GONE.ROM", "", "File not found - GONE.ROM"},
        RefusalCase{"NotACartridge", "TEXT.ROM", "",
                    "TEXT.ROM is not a cartridge: No cartridge header (\"AB\") starts any 16 KB "
                    "page of the file."},
        RefusalCase{"Folder", "FOLDER.ROM", "", "File not found - FOLDER.ROM"},
        RefusalCase{"Fifo", "FIFO.ROM", "", "FIFO.ROM is not a file"},
        RefusalCase{"MissingCbios", "GOOD.ROM", "missing",
                    "No cbios_main_msx1.rom (C-BIOS, looked for in {})"},
        RefusalCase{"ShortCbios", "GOOD.ROM", "short",
                    "{}/cbios_main_msx1.rom is not 32768 bytes long (C-BIOS, looked for in {})"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace duvo::testing
