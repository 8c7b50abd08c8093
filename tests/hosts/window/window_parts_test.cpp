// The window host's parts that need no display: its hotkeys, lone modifiers,
// screenshot names, title, pausable clock, sharp picture and dropped files.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/shared/monitor_look.h"
#include "platform/hosts/shared/pausable_clock.h"
#include "platform/hosts/window/dropped_file.h"
#include "platform/hosts/window/hotkeys.h"
#include "platform/hosts/window/screenshot_file.h"
#include "platform/hosts/window/sdl_keys.h"
#include "platform/hosts/window/window_title.h"
#include "platform/internal/keyboard.h"
#include "tests/support/file_contents.h"
#include "tests/support/png_file.h"
#include "tests/support/temporary_folder.h"

namespace duvo {
namespace {

SDL_KeyboardEvent Key(SDL_Keycode code, Uint16 held = KMOD_NONE, bool repeat = false) {
  SDL_KeyboardEvent key{};
  key.keysym.sym = code;
  key.keysym.mod = held;
  key.repeat = repeat ? 1 : 0;
  return key;
}

// A key's place is where it sits, whatever the layout types there: the
// key a German layout types "z" on is Y's; the keypad's by Num Lock.
TEST(KeyPlaceTest, EachPlaceIsItsUsKeysScanCode) {
  struct Case {
    SDL_Scancode place;
    Uint16 held;
    std::uint8_t scan_code;
  };
  for (const Case& c : {
           Case{SDL_SCANCODE_Y, KMOD_NONE, 21},
           Case{SDL_SCANCODE_A, KMOD_SHIFT, 30},
           Case{SDL_SCANCODE_1, KMOD_NONE, 2},
           Case{SDL_SCANCODE_0, KMOD_NONE, 11},
           Case{SDL_SCANCODE_GRAVE, KMOD_NONE, 41},
           Case{SDL_SCANCODE_SLASH, KMOD_NONE, 53},
           Case{SDL_SCANCODE_NONUSHASH, KMOD_NONE, 43},
           Case{SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE, kScanIsoKey},
           Case{SDL_SCANCODE_RSHIFT, KMOD_NONE, kScanRightShift},
           Case{SDL_SCANCODE_RCTRL, KMOD_NONE, kScanRightCtrl},
           Case{SDL_SCANCODE_RALT, KMOD_NONE, kScanRightAlt},
           Case{SDL_SCANCODE_CAPSLOCK, KMOD_NONE, kScanCapsLock},
           Case{SDL_SCANCODE_PAUSE, KMOD_NONE, kScanPause},
           Case{SDL_SCANCODE_F12, KMOD_NONE, kScanF12},
           Case{SDL_SCANCODE_KP_ENTER, KMOD_NONE, kScanEnter},
           Case{SDL_SCANCODE_KP_8, KMOD_NONE, kScanUp},
           Case{SDL_SCANCODE_KP_8, KMOD_NUM, 9},
           Case{SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 52},
           Case{SDL_SCANCODE_KP_5, KMOD_NONE, 0},
           Case{SDL_SCANCODE_APPLICATION, KMOD_NONE, 0},
       }) {
    SDL_Keysym key{};
    key.scancode = c.place;
    key.mod = c.held;
    EXPECT_EQ(PlaceOf(key), c.scan_code) << SDL_GetScancodeName(c.place) << " " << c.held;
  }
}

TEST(HotkeyTest, OnlyTheWindowsOwnCombinationsAreHotkeys) {
  struct Case {
    SDL_Keycode code;
    Uint16 held;
    std::optional<Hotkey> hotkey;
  };
  const std::vector<Case> cases = {
      {SDLK_F5, KMOD_LCTRL, Hotkey::Screenshot},
      {SDLK_F5, KMOD_RCTRL, Hotkey::Screenshot},
      {SDLK_F5, KMOD_LCTRL | KMOD_LSHIFT, Hotkey::ShownScreenshot},
      {SDLK_F5, KMOD_RCTRL | KMOD_RSHIFT, Hotkey::ShownScreenshot},
      {SDLK_F9, KMOD_LCTRL, Hotkey::Look},
      {SDLK_F9, KMOD_NONE, std::nullopt},
      {SDLK_F8, KMOD_LCTRL, Hotkey::Mute},
      {SDLK_PAUSE, KMOD_LALT, Hotkey::Pause},
      {SDLK_F11, KMOD_RCTRL, Hotkey::Pause},
      {SDLK_F5, KMOD_NONE, std::nullopt},
      {SDLK_F5, KMOD_LSHIFT, std::nullopt},
      {SDLK_F8, KMOD_LALT, std::nullopt},
      {SDLK_PAUSE, KMOD_NONE, std::nullopt},
      {SDLK_F11, KMOD_NONE, std::nullopt},
      {SDLK_F12, KMOD_LCTRL, std::nullopt},
      {SDLK_a, KMOD_LCTRL, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HotkeyOf(Key(c.code, c.held)), c.hotkey)
        << SDL_GetKeyName(c.code) << " with modifiers " << c.held;
  }
}

TEST(LoneModifiersTest, AModifierCountsOnlyWhenReleasedWithNothingPressedMeanwhile) {
  // Each step: a key pressed (+) or released (-); the events the releases give.
  struct Step {
    bool press;
    SDL_Keycode code;
    bool repeat = false;
  };
  struct Case {
    std::string name;
    std::vector<Step> steps;
    std::vector<std::uint8_t> scan_codes;  // of the Modifier events, in order
  };
  const std::vector<Case> cases = {
      {"shift alone", {{true, SDLK_LSHIFT}, {false, SDLK_LSHIFT}}, {0x2A}},
      {"right ctrl alone", {{true, SDLK_RCTRL}, {false, SDLK_RCTRL}}, {kScanRightCtrl}},
      {"alt held and repeating",
       {{true, SDLK_LALT}, {true, SDLK_LALT, true}, {false, SDLK_LALT}},
       {0x38}},
      {"ctrl of a hotkey",
       {{true, SDLK_LCTRL}, {true, SDLK_F5}, {false, SDLK_F5}, {false, SDLK_LCTRL}},
       {}},
      {"shift of a letter",
       {{true, SDLK_LSHIFT}, {true, SDLK_a}, {false, SDLK_a}, {false, SDLK_LSHIFT}},
       {}},
      {"two modifiers together",
       {{true, SDLK_LCTRL}, {true, SDLK_LALT}, {false, SDLK_LALT}, {false, SDLK_LCTRL}},
       {}},
      {"a letter's release is no modifier", {{true, SDLK_a}, {false, SDLK_a}}, {}},
      {"alone again after a hotkey",
       {{true, SDLK_LCTRL},
        {true, SDLK_F8},
        {false, SDLK_F8},
        {false, SDLK_LCTRL},
        {true, SDLK_LCTRL},
        {false, SDLK_LCTRL}},
       {0x1D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoneModifiers modifiers;
    std::vector<std::uint8_t> scan_codes;
    for (const Step& step : c.steps) {
      const SDL_KeyboardEvent key = Key(step.code, KMOD_NONE, step.repeat);
      if (step.press) {
        modifiers.pressed(key);
        // The press itself gives the program nothing.
        if (step.code == SDLK_LSHIFT || step.code == SDLK_LCTRL || step.code == SDLK_RCTRL ||
            step.code == SDLK_LALT) {
          EXPECT_EQ(KeyDownEvent(key), std::nullopt);
        }
      } else if (const auto event = modifiers.released(key)) {
        EXPECT_EQ(event->kind, InputEvent::Kind::Modifier);
        scan_codes.push_back(event->scan_code);
      }
    }
    EXPECT_EQ(scan_codes, c.scan_codes);
  }
}

Screen TwoColourScreen() {
  Screen screen;
  screen.width = 3;
  screen.height = 2;
  screen.pixels = {1, 1, 1, 2, 2, 2};
  screen.palette[1] = {63, 0, 0};
  screen.palette[2] = {0, 0, 42};
  return screen;
}

TEST(ScreenshotFileTest, TakesTheNumberAfterTheHighestAndLeavesOtherFilesAlone) {
  struct Case {
    std::vector<std::string> present;
    std::string written;
  };
  const std::vector<Case> cases = {
      {{}, "duvo-0001.png"},
      {{"duvo-0001.png", "duvo-0002.png"}, "duvo-0003.png"},
      {{"duvo-0007.png", "duvo-0099.txt", "duvo-12.png", "duvo-abcd.png"}, "duvo-0008.png"},
  };
  const Screen screen = TwoColourScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const auto folder = testing::MakeTemporaryFolder();
    for (const std::string& name : c.present) std::ofstream(folder / name) << "kept";
    EXPECT_EQ(SaveScreenshot(folder, screen), folder / c.written);
    for (const std::string& name : c.present) {
      EXPECT_EQ(testing::FileContents(folder / name), "kept") << name;
    }
    const testing::PngPicture picture = testing::ReadPngPicture(folder / c.written);
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.at(2, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(picture.at(0, 1), (std::array<int, 3>{0, 0, 170}));
  }
}

TEST(ScreenshotFileTest, SavingTwiceGivesTwoFilesAndAMissingFolderIsNamed) {
  const auto folder = testing::MakeTemporaryFolder();
  const Screen screen = TwoColourScreen();
  EXPECT_EQ(SaveScreenshot(folder, screen), folder / "duvo-0001.png");
  EXPECT_EQ(SaveScreenshot(folder, screen), folder / "duvo-0002.png");
  const auto missing = folder / "missing";
  try {
    SaveScreenshot(missing, screen);
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(
        std::string(failure.what()).find("cannot write " + (missing / "duvo-0001.png").string()),
        0u)
        << failure.what();
  }
}

TEST(ScreenshotFileTest, AShotThatCannotBeWrittenWholeLeavesNothing) {
  const auto folder = testing::MakeTemporaryFolder();
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit limited = before;
  limited.rlim_cur = 20;  // less than a PNG's first chunk
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limited);
  std::string failure;
  try {
    SaveScreenshot(folder, TwoColourScreen());
  } catch (const std::runtime_error& refused) {
    failure = refused.what();
  }
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous_handler);
  EXPECT_TRUE(failure.starts_with("cannot write " + (folder / "duvo-0001.png").string()))
      << failure;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(ScreenshotFileTest, NoFolderGivenIsTheCurrentFolder) {
  const testing::CurrentTemporaryFolder here;
  here.write("duvo-0041.png", "kept");
  EXPECT_EQ(SaveScreenshot({}, TwoColourScreen()), "duvo-0042.png");
  EXPECT_EQ(testing::ReadPngPicture(here.path() / "duvo-0042.png").width, 3);
  EXPECT_EQ(testing::FileContents(here.path() / "duvo-0041.png"), "kept");
}

// Someone who can write to the capture folder swaps each new screenshot's
// name for a link to another file the moment the name is made: the PNG goes
// to the file that was created, never through the link.
TEST(ScreenshotFileTest, ANameSwappedForALinkWhileSavingLeavesTheLinksTargetAlone) {
  const auto folder = testing::MakeTemporaryFolder();
  const auto elsewhere = testing::MakeTemporaryFolder() / "precious";
  std::ofstream(elsewhere) << "precious";
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE), 0);
  int swapped = 0;
  std::thread swapper([&] {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t count = read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const std::string name = event->len > 0 ? event->name : "";
        if (name == "stop") return;
        if (!name.starts_with("duvo-") || !name.ends_with(".png")) continue;
        std::error_code ignored;
        if (std::filesystem::is_symlink(folder / name, ignored)) continue;
        std::filesystem::remove(folder / name, ignored);
        std::filesystem::create_symlink(elsewhere, folder / name, ignored);
        if (!ignored) ++swapped;
      }
      if (count <= 0) return;
    }
  });
  // A screen large enough that encoding it takes a while.
  Screen screen;
  screen.width = 640;
  screen.height = 480;
  screen.pixels.resize(640 * 480);
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = (i * 7 / 640) % 16;
  for (int shot = 0; shot < 5; ++shot) {
    try {
      SaveScreenshot(folder, screen);
    } catch (const std::runtime_error&) {
      // A name taken away may fail the shot; it must not reach the target.
    }
  }
  std::ofstream(folder / "stop");
  swapper.join();
  close(watch);
  EXPECT_GT(swapped, 0);
  EXPECT_TRUE(testing::FileContents(elsewhere) == "precious") << "the link's target was written";
}

TEST(WindowTitleTest, ShowsTheMessageForTwoSecondsBesideThePauseAndTheMute) {
  WindowTitle title;
  EXPECT_EQ(title.text(0), "Duvo");
  EXPECT_EQ(title.nextChange(0), kForever);
  title.say("saved duvo-0001.png", 10);
  title.setMuted(true);
  EXPECT_EQ(title.text(10), "Duvo - saved duvo-0001.png - muted");
  EXPECT_EQ(title.nextChange(10.5), 12);
  title.setPaused(true);
  EXPECT_EQ(title.text(11.9), "Duvo - saved duvo-0001.png - paused - muted");
  EXPECT_EQ(title.text(12), "Duvo - paused - muted");
  EXPECT_EQ(title.nextChange(12), kForever);
  title.setMuted(false);
  EXPECT_EQ(title.text(13), "Duvo - paused");
  title.setVgaLook(true);
  EXPECT_EQ(title.text(13), "Duvo - VGA look - paused");
}

// The sharp look draws what the window system's own scaled copy drew, pixel
// for pixel, at integer and other sizes.
TEST(SharpLookTest, IsTheWindowSystemsScaledCopyUnchanged) {
  struct Case {
    int picture_width, picture_height, window_width, window_height;
  };
  const std::vector<Case> cases = {
      {640, 400, 640, 480},  {640, 400, 1280, 960},  {640, 350, 1366, 1024},
      {320, 200, 1000, 750}, {640, 480, 1920, 1080}, {320, 200, 333, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture_width) + "x" + std::to_string(c.picture_height) + " in " +
                 std::to_string(c.window_width) + "x" + std::to_string(c.window_height));
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(c.picture_width) *
                                       c.picture_height);
    for (std::size_t i = 0; i < picture.size(); ++i) {
      picture[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    std::vector<std::uint32_t> drawn(static_cast<std::size_t>(c.window_width) * c.window_height);
    MonitorLook monitor;
    monitor.drawWhole(Look::Sharp, {picture.data(), c.picture_width, c.picture_height},
                      {drawn.data(), c.window_width, c.window_height, c.window_width});

    std::vector<std::uint32_t> blitted(drawn.size(), 0);
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), c.picture_width, c.picture_height, 32,
                                           c.picture_width * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(blitted.data(), c.window_width, c.window_height, 32,
                                           c.window_width * 4, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    const PictureRect rect = FourByThreeRect(c.window_width, c.window_height);
    SDL_Rect view{rect.x, rect.y, rect.width, rect.height};
    ASSERT_EQ(SDL_BlitScaled(from, nullptr, to, &view), 0);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      differing += (drawn[i] & 0xFFFFFF) != (blitted[i] & 0xFFFFFF);
    }
    EXPECT_EQ(differing, 0u);
  }
}

TEST(DroppedFileTest, IsCopiedUnderItsOwnNameOrANewOneAndNeverOverAFile) {
  const auto from = testing::MakeTemporaryFolder();
  const auto into = testing::MakeTemporaryFolder();
  std::ofstream(from / "GAME.ROM", std::ios::binary) << "cartridge";
  std::ofstream(from / "noext", std::ios::binary) << "plain";
  std::ofstream(into / "KEPT.GIF", std::ios::binary) << "kept";
  std::ofstream(from / "KEPT.GIF", std::ios::binary) << "picture";
  struct Case {
    std::filesystem::path dropped;
    std::string said;
    std::filesystem::path copy;  // empty: none made
    std::string contents;
  };
  const std::vector<Case> cases = {
      {from / "GAME.ROM", "copied GAME.ROM", into / "GAME.ROM", "cartridge"},
      {from / "GAME.ROM", "copied GAME-2.ROM", into / "GAME-2.ROM", "cartridge"},
      {from / "KEPT.GIF", "copied KEPT-2.GIF", into / "KEPT-2.GIF", "picture"},
      {from / "noext", "copied noext", into / "noext", "plain"},
      {into / "KEPT.GIF", "KEPT.GIF is here already", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped.string());
    EXPECT_EQ(TakeDroppedFile(c.dropped, into), c.said);
    if (!c.copy.empty()) {
      EXPECT_EQ(testing::FileContents(c.copy), c.contents);
    }
  }
  EXPECT_EQ(testing::FileContents(into / "KEPT.GIF"), "kept");
}

TEST(DroppedFileTest, AFolderOrAFileThatCannotBeReadIsRefused) {
  const auto from = testing::MakeTemporaryFolder();
  const auto into = testing::MakeTemporaryFolder();
  std::filesystem::create_directory(from / "SAVES");
  struct Case {
    std::filesystem::path dropped;
    std::string why;
  };
  const std::vector<Case> cases = {
      {from / "SAVES", "SAVES is a folder"},
      {from / "MISSING.ROM", "cannot read MISSING.ROM: No such file or directory"},
      {"/dev/null", "null is not a file"},
  };
  for (const Case& c : cases) {
    try {
      TakeDroppedFile(c.dropped, into);
      ADD_FAILURE() << c.dropped << " was taken";
    } catch (const std::runtime_error& refused) {
      EXPECT_EQ(std::string(refused.what()), c.why);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(into));
}

TEST(PausableClockTest, StandsStillWhilePausedAndGoesOnFromThere) {
  double elapsed = 0;
  PausableClock clock([&] { return elapsed; });
  enum Action { Look, Pause, Resume };
  struct Step {
    double elapsed;
    Action action;
    double now;
    bool paused;
  };
  const std::vector<Step> steps = {
      {1, Look, 1, false},   {2, Pause, 2, true},    {5, Look, 2, true},    {5, Pause, 2, true},
      {7, Resume, 2, false}, {8, Look, 3, false},    {8, Resume, 3, false}, {9, Pause, 4, true},
      {20, Look, 4, true},   {21, Resume, 4, false}, {22, Look, 5, false},
  };
  for (const Step& step : steps) {
    elapsed = step.elapsed;
    if (step.action == Pause) clock.pause();
    if (step.action == Resume) clock.resume();
    EXPECT_EQ(clock.now(), step.now) << "at " << step.elapsed;
    EXPECT_EQ(clock.realNow(), step.elapsed);
    EXPECT_EQ(clock.paused(), step.paused) << "at " << step.elapsed;
  }
}

}  // namespace
}  // namespace duvo
