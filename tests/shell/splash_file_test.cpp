#include "shell/splash_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "shell/program_description.h"
#include "tests/support/headless_run.h"

namespace duvo::testing {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

struct Places {
  bool current_folder, installed, beside;
};

struct LookupCase {
  const char* label;
  Places present;
  const char* expected;  // "cwd", "installed", "beside" or "bare"
};
void PrintTo(const LookupCase& value, std::ostream* out) {
  *out << value.label;
}

class SplashLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(SplashLookupTest, FindsTheFirstPlaceThatHoldsIt) {
  const auto& lookup = GetParam();
  const auto top = MakeTemporaryFolder();
  const auto work = top / "roms";
  const auto executable = top / "prefix" / "bin" / "duvo";
  const auto installed = top / "prefix" / "share" / "duvo" / "duvo.drv";
  const auto beside = top / "prefix" / "bin" / "duvo.drv";
  fs::create_directories(work);
  Touch(executable);
  if (lookup.present.current_folder) Touch(work / "duvo.drv");
  if (lookup.present.installed) Touch(installed);
  if (lookup.present.beside) Touch(beside);

  const auto previous = fs::current_path();
  fs::current_path(work);
  const fs::path found = FindSplashFile(executable);
  const std::string failure = SplashFailureLine(executable, found.string(), "Its reason.");
  fs::current_path(previous);

  const std::string expected = lookup.expected;
  if (expected == "cwd" || expected == "bare") {
    EXPECT_EQ(found, "duvo.drv");
  } else {
    EXPECT_TRUE(fs::equivalent(found, expected == "installed" ? installed : beside)) << found;
  }
  EXPECT_EQ(fs::exists(work / "duvo.drv"), lookup.present.current_folder) << "nothing is created";

  // A refused file is named alone, by its whole path; a missing one with
  // every folder it was looked for in.
  const std::map<std::string, fs::path> read = {
      {"cwd", fs::canonical(work) / "duvo.drv"}, {"installed", installed}, {"beside", beside}};
  if (expected == "bare") {
    EXPECT_EQ(failure, "duvo: no splash picture duvo.drv in " + fs::canonical(work).string() +
                           ", " + installed.parent_path().string() + ", " +
                           executable.parent_path().string());
  } else {
    EXPECT_EQ(failure, "duvo: splash picture " + read.at(expected).lexically_normal().string() +
                           " refused (Its reason.)");
  }
}

INSTANTIATE_TEST_SUITE_P(
    SplashFile, SplashLookupTest,
    ::testing::Values(LookupCase{"CurrentFolderFirst", {true, true, true}, "cwd"},
                      LookupCase{"InstalledDataNext", {false, true, true}, "installed"},
                      LookupCase{"BesideTheProgram", {false, false, true}, "beside"},
                      LookupCase{"NowhereGivesTheBareName", {false, false, false}, "bare"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SplashFile, RunningExecutableIsThisTestProgram) {
  const auto executable = RunningExecutable();
  ASSERT_FALSE(executable.empty());
  EXPECT_EQ(executable.filename(), "shell_tests");
}

TEST(SplashFile, TheHelpSaysWhereItIsLookedForAndNamesTheProgramsSettings) {
  const ProgramDescription description = DuvoDescription();
  const auto folders = SplashFolders(RunningExecutable());
  ASSERT_EQ(folders.size(), 3u);
  const std::string expected =
      "  duvo.drv, the splash picture (a GIF87a file), is looked for in:\n"
      "    the current folder\n"
      "    " +
      folders[1].string() +
      "\n"
      "    " +
      folders[2].string() +
      "\n"
      "  in this order; the first that holds it is used.\n";
  EXPECT_EQ(description.files, expected);
  EXPECT_TRUE(description.settings.starts_with("  DUVO_EMULATOR ")) << description.settings;
  EXPECT_NE(description.exit_statuses.find("  0 "), std::string::npos);
  EXPECT_NE(description.exit_statuses.find("  1 "), std::string::npos);
}

}  // namespace
}  // namespace duvo::testing
