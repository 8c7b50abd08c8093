#include "msxbasic/msx_basic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/internal/screen.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/scoped_setting.h"
#include "tests/support/screen_text.h"
#include "tests/support/wav_file.h"

namespace duvo {
namespace {

using testing::FileContents;
using testing::ScopedSetting;
using testing::ScreenRowTrimmed;

int Foreground(const Screen& screen, int row, int column) {
  return screen.cell(row, column).foreground;
}

// Every screen presented and every tone queued during one run of the
// simulation, and the screen it left.
struct Session {
  std::vector<std::pair<double, Screen>> screens;
  std::vector<Tone> tones;
  Screen last;
  int exit_status = 0;

  // The last screen presented before this time.
  const Screen& ShownAt(double seconds) const {
    const Screen* shown = nullptr;
    for (const auto& [at, screen] : screens) {
      if (at <= seconds) shown = &screen;
    }
    if (shown == nullptr) {
      ADD_FAILURE() << "nothing shown by " << seconds << " s";
      return last;
    }
    return *shown;
  }
};

Session RunSimulation(const std::string& script, HeadlessOptions options = {}) {
  Session session;
  testing::Recorders recorders;
  recorders.on_present = [&](const Screen& screen, double now) {
    session.screens.emplace_back(now, screen);
  };
  recorders.on_speaker = [&](const std::vector<Tone>& timeline, double) {
    for (const Tone& tone : timeline) {
      bool known = false;
      for (const Tone& seen : session.tones) {
        known = known || (seen.start_seconds == tone.start_seconds &&
                          seen.frequency_hz == tone.frequency_hz && seen.bell == tone.bell);
      }
      if (!known) session.tones.push_back(tone);
    }
  };
  const testing::HeadlessRun run = testing::RunRecorded(
      script,
      [&] {
        RunMsxBasic();
        session.last = CurrentScreen();
      },
      std::move(recorders), {}, std::move(options));
  session.exit_status = run.exit_status;
  return session;
}

// The banner is over after 4 s; the line is typed at 5 s, Quit at 6 s.
std::string ScriptTyping(const std::string& line) {
  return "wait 5\ntype " + line + "\nkey Enter\nwait 1\ntype Quit\nkey Enter\n";
}

constexpr double kAfterLine = 5.9;

TEST(MsxBasicBanner, OpensInMode8WithTheBannerAndTheTime) {
  const Session session = RunSimulation("wait 2\nwait 3\ntype Quit\nkey Enter\n");
  const Screen& opening = session.ShownAt(2);
  EXPECT_EQ(opening.mode, 8);
  EXPECT_EQ(opening.columns, 80);
  EXPECT_EQ(opening.rows, 25);
  EXPECT_EQ(ScreenRowTrimmed(opening, 10), std::string(19, ' ') + "MSX BASIC");
  EXPECT_EQ(ScreenRowTrimmed(opening, 11), std::string(19, ' ') + "Version 1.0");
  EXPECT_EQ(Foreground(opening, 10, 20), 15);
  EXPECT_EQ(ScreenRowTrimmed(opening, 25), "") << "the soft-key line is off";

  const Screen& ready = session.ShownAt(4.5);
  const std::vector<std::string> expected = {"MSX BASIC VERSION 1.0", "M B A S I C",
                                             "Now is:12:00:04", "", ">"};
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(ScreenRowTrimmed(ready, row), expected[static_cast<std::size_t>(row - 1)])
        << "row " << row;
  }
  // The spaced-out word is followed by its ten blanks, written in white.
  EXPECT_EQ(ready.cell(2, 21).character, ' ');
  EXPECT_EQ(Foreground(ready, 2, 21), 15);
  EXPECT_EQ(ScreenRowTrimmed(ready, 6), "");
  EXPECT_EQ(ready.cursor_row, 5);
  EXPECT_EQ(ready.cursor_column, 2);
}

TEST(MsxBasicBanner, AKeyShortensTheWaitAndStandsAtTheFirstPrompt) {
  const Session session =
      RunSimulation("wait 1.2\ntype x\nwait 0.5\nkey Enter\ntype Quit\nkey Enter\n");
  const Screen& ready = session.ShownAt(1.6);
  EXPECT_EQ(ScreenRowTrimmed(ready, 1), "MSX BASIC VERSION 1.0");
  EXPECT_EQ(ScreenRowTrimmed(ready, 3), "Now is:12:00:01");
  EXPECT_EQ(ScreenRowTrimmed(ready, 5), ">x");
}

enum class Sound { None, Bell, Tone };

struct WordCase {
  std::vector<std::string> lines;  // the forms typed
  std::string message;             // on the row below the typed one, or empty
  int colour = 15;                 // of what is written next
  Sound sound = Sound::None;
  bool clears = false;
  bool prints = false;
};

const std::vector<WordCase>& WordTable() {
  static const std::vector<WordCase> table = {
      {{"color 1", "COLOR 1"}, "", 1},
      {{"color 2", "COLOR 2"}, "", 2},
      {{"color 3", "COLOR 3"}, "", 3},
      {{"color 4", "COLOR 4"}, "", 4},
      {{"color 5", "COLOR 5"}, "", 5},
      {{"color 6", "COLOR 6"}, "", 6},
      {{"color 7", "COLOR 7"}, "", 7},
      {{"color 0", "COLOR 0"}, "", 0},
      {{"beep", "BEEP"}, "", 15, Sound::Bell},
      {{"sound", "SOUND"}, "", 15, Sound::Tone},
      {{"list", "LIST"}, "Syntax Error"},
      {{"help", "HELP"}, "No Help Available Here!"},
      {{"load", "LOAD"}, "Type Mismatch"},
      {{"run", "RUN"}, "Type Mismatch"},
      {{"win", "WIN"}, "MICRO$oFT SUCKS!"},
      {{"lprint", "LPRINT"}, "Make sure to have a printer conected!", 15, Sound::None, false, true},
      {{"cls", "CLS"}, "", 15, Sound::None, true},
      // Lines that match nothing.
      {{"Color 1", "color  1", "color 8", "COLOR 9", "color1", "quit", "List", "LiSt", "Beep", "F1",
        "colour 1"},
       ""},
      // Lines that match once ReadLine has taken the blanks or the quotes off.
      {{"  color 3  ", "\"color 3\"", "\"COLOR 3\""}, "", 3},
      {{"\"list\"", " LIST"}, "Syntax Error"},
  };
  return table;
}

TEST(MsxBasicWords, EachLineGetsItsReaction) {
  for (const WordCase& word : WordTable()) {
    for (const std::string& line : word.lines) {
      SCOPED_TRACE("line \"" + line + "\"");
      const auto printer = testing::MakeTemporaryFolder() / "printer.txt";
      const ScopedSetting setting("DUVO_PRINTER", printer.string());
      const Session session = RunSimulation(ScriptTyping(line));
      EXPECT_EQ(session.exit_status, 0);
      const Screen& shown = session.ShownAt(kAfterLine);

      // The typed line keeps the colour it was typed in.
      EXPECT_EQ(Foreground(shown, 5, 1), 15);
      int prompt_row = 6;
      if (word.clears) {
        prompt_row = 1;
      } else {
        const std::string typed = ">" + line;
        EXPECT_EQ(ScreenRowTrimmed(shown, 5), typed.substr(0, typed.find_last_not_of(' ') + 1));
        if (!word.message.empty()) {
          EXPECT_EQ(ScreenRowTrimmed(shown, 6), word.message);
          EXPECT_EQ(Foreground(shown, 6, 1), 15);
          prompt_row = 7;
        }
      }
      EXPECT_EQ(ScreenRowTrimmed(shown, prompt_row), ">");
      EXPECT_EQ(ScreenRowTrimmed(shown, prompt_row + 1), "");
      EXPECT_EQ(Foreground(shown, prompt_row, 1), word.colour);
      EXPECT_EQ(shown.cursor_row, prompt_row);

      EXPECT_EQ(FileContents(printer), word.prints ? line + "\r\n" : "");

      switch (word.sound) {
        case Sound::None:
          EXPECT_TRUE(session.tones.empty());
          break;
        case Sound::Bell:
          ASSERT_EQ(session.tones.size(), 1u);
          EXPECT_TRUE(session.tones[0].bell);
          break;
        case Sound::Tone:
          ASSERT_EQ(session.tones.size(), 1u);
          EXPECT_FALSE(session.tones[0].bell);
          EXPECT_EQ(session.tones[0].frequency_hz, 37);
          EXPECT_NEAR(
              (session.tones[0].end_seconds - session.tones[0].start_seconds) * kTicksPerSecond, 50,
              1e-6);
          break;
      }
    }
  }
}

TEST(MsxBasicWords, ColourStaysAcrossClsAndOtherLines) {
  const Session session = RunSimulation(
      "wait 5\ntype color 4\nkey Enter\ntype list\nkey Enter\ntype cls\nkey Enter\n"
      "type nothing\nkey Enter\ntype help\nkey Enter\nwait 1\ntype Quit\nkey Enter\n");
  const Screen& shown = session.ShownAt(kAfterLine);
  EXPECT_EQ(ScreenRowTrimmed(shown, 1), ">nothing");
  EXPECT_EQ(ScreenRowTrimmed(shown, 2), ">help");
  EXPECT_EQ(ScreenRowTrimmed(shown, 3), "No Help Available Here!");
  EXPECT_EQ(ScreenRowTrimmed(shown, 4), ">");
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Foreground(shown, row, 1), 4) << "row " << row;
  // The background was not touched.
  EXPECT_EQ(shown.cell(2, 1).background, 0);
}

TEST(MsxBasicWords, ColourZeroHidesEverythingUntilAnotherColour) {
  const Session session = RunSimulation(
      "wait 5\ntype color 0\nkey Enter\ntype list\nkey Enter\ntype color 7\nkey Enter\n"
      "type win\nkey Enter\nwait 1\ntype Quit\nkey Enter\n");
  const Screen& shown = session.ShownAt(kAfterLine);
  const std::vector<std::pair<std::string, int>> rows = {
      {">color 0", 15},        {">list", 0}, {"Syntax Error", 0}, {">color 7", 0}, {">win", 7},
      {"MICRO$oFT SUCKS!", 7}, {">", 7},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 5;
    EXPECT_EQ(ScreenRowTrimmed(shown, row), rows[i].first) << "row " << row;
    EXPECT_EQ(Foreground(shown, row, 1), rows[i].second) << "row " << row;
  }
}

TEST(MsxBasicInput, ACommaIsRefusedAndAskedAgain) {
  const Session session = RunSimulation(ScriptTyping("color 1, 2"));
  const Screen& shown = session.ShownAt(kAfterLine);
  EXPECT_EQ(ScreenRowTrimmed(shown, 5), ">color 1, 2");
  EXPECT_EQ(ScreenRowTrimmed(shown, 6), "Redo from start");
  EXPECT_EQ(ScreenRowTrimmed(shown, 7), ">");
  EXPECT_EQ(Foreground(shown, 7, 1), 15);
}

TEST(MsxBasicInput, TheWindowScrollsAtRow24) {
  // Twelve lines with a message each: 24 rows after the banner's 4.
  std::string script = "wait 5\n";
  for (int i = 0; i < 12; ++i) script += "type list\nkey Enter\n";
  script += "wait 1\ntype Quit\nkey Enter\n";
  const Session session = RunSimulation(script);
  const Screen& shown = session.ShownAt(kAfterLine);
  // 4 banner rows + 24 rows + the prompt: five rows have scrolled away.
  EXPECT_EQ(ScreenRowTrimmed(shown, 1), "Syntax Error");
  EXPECT_EQ(ScreenRowTrimmed(shown, 22), ">list");
  EXPECT_EQ(ScreenRowTrimmed(shown, 23), "Syntax Error");
  EXPECT_EQ(ScreenRowTrimmed(shown, 24), ">");
  EXPECT_EQ(ScreenRowTrimmed(shown, 25), "");
}

TEST(MsxBasicSound, TheToneGoesOnWhileThePromptComesBack) {
  const auto wav = testing::MakeTemporaryFolder() / "sound.wav";
  HeadlessOptions options;
  options.record_audio_path = wav.string();
  // The bare square wave, whose rises count the tone's pitch.
  options.record_square = true;
  const Session session =
      RunSimulation("wait 5\ntype sound\nkey Enter\nwait 4\ntype Quit\nkey Enter\n", options);
  // The next prompt is shown at once.
  EXPECT_EQ(ScreenRowTrimmed(session.ShownAt(5), 6), ">");

  const std::vector<std::int16_t> samples = testing::ReadWavSound(wav).samples;
  std::size_t first = samples.size(), last = 0, rises = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    first = std::min(first, i);
    last = i;
    if (i > 0 && samples[i - 1] < 0 && samples[i] > 0) ++rises;
  }
  ASSERT_LT(first, last);
  const double rate = 44100;
  const double seconds = static_cast<double>(last - first + 1) / rate;
  EXPECT_NEAR(first / rate, 5, 0.01);
  EXPECT_NEAR(seconds, 50 / kTicksPerSecond, 0.03);
  EXPECT_NEAR(rises / seconds, 37, 1);
}

TEST(MsxBasicSound, ASecondToneWaitsForTheFirstAndABeepAfterIt) {
  const Session session = RunSimulation(
      "wait 5\ntype sound\nkey Enter\ntype sound\nkey Enter\ntype beep\nkey Enter\n"
      "wait 10\ntype Quit\nkey Enter\n");
  const double tone = 50 / kTicksPerSecond;
  // The second prompt comes back only when the first tone is over.
  EXPECT_EQ(ScreenRowTrimmed(session.ShownAt(5 + tone - 0.1), 7), "");
  EXPECT_EQ(ScreenRowTrimmed(session.ShownAt(5 + tone + 0.05), 7), ">beep");
  ASSERT_EQ(session.tones.size(), 3u);
  EXPECT_NEAR(session.tones[1].start_seconds, session.tones[0].end_seconds, 1e-6);
  EXPECT_TRUE(session.tones[2].bell);
  EXPECT_NEAR(session.tones[2].start_seconds, session.tones[1].end_seconds, 1e-6);
}

TEST(MsxBasicPrinter, WithoutAPrinterTheRunTimeErrorFollowsTheMessage) {
  const ScopedSetting setting(
      "DUVO_PRINTER", (testing::MakeTemporaryFolder() / "no such folder" / "printer").string());
  const Session session = RunSimulation(ScriptTyping("lprint"));
  EXPECT_NE(session.exit_status, 0);
  ASSERT_FALSE(session.screens.empty());
  EXPECT_EQ(ScreenRowTrimmed(session.screens.back().second, 6),
            "Make sure to have a printer conected!");
}

TEST(MsxBasicLeaving, QuitInEitherFormRestoresTheTextScreen) {
  for (const std::string quit : {"Quit", "QUIT"}) {
    SCOPED_TRACE(quit);
    Screen after;
    testing::RunHeadless("wait 5\ntype color 4\nkey Enter\ntype " + quit + "\nkey Enter\n", [&] {
      RunMsxBasic();
      after = CurrentScreen();
      WriteText("x");
      EXPECT_EQ(Foreground(CurrentScreen(), 1, 1), 15) << "the colour is reset";
    });
    EXPECT_EQ(after.mode, 0);
    for (int row = 1; row <= 24; ++row)
      EXPECT_EQ(ScreenRowTrimmed(after, row), "") << "row " << row;
    EXPECT_NE(ScreenRowTrimmed(after, 25), "") << "the soft-key line is shown";
    EXPECT_EQ(MsxBasicLine, quit);
  }
}

}  // namespace
}  // namespace duvo
