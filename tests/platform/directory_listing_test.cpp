// The folder listing on a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/console.h"
#include "platform/internal/pc_text.h"
#include "tests/support/fake_host.h"
#include "tests/support/temporary_folder.h"

namespace duvo::testing {
namespace {

class DirectoryListingTest : public MachineTest {
 protected:
  // The folder stays the current one.
  void EmptyFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      std::filesystem::remove_all(entry.path());
    }
  }

  CurrentTemporaryFolder folder;
};

TEST_F(DirectoryListingTest, ListsEntriesFourToARowInEighteenColumnCells) {
  for (const char* name :
       {"alpha.txt", "beta", "game.rom", ".secret", "longer_than_cell_name.data"}) {
    folder.write(name);
  }
  std::filesystem::create_directory(folder.path() / "Sub");
  ListDirectory("*.*");
  EXPECT_EQ(RowTrimmed(1), folder.path().string());
  EXPECT_EQ(RowTrimmed(2),
            "Sub         <DIR> "
            "alpha   .txt      "
            "beta              "
            "game    .rom");
  EXPECT_EQ(RowTrimmed(3), "longer_than_cell_name.data");
  std::smatch free_line;
  std::string row4 = RowTrimmed(4);
  ASSERT_TRUE(std::regex_match(row4, free_line, std::regex(" ([0-9]+) Bytes free"))) << row4;
  double listed = std::stod(free_line[1]);
  double available = static_cast<double>(std::filesystem::space(folder.path()).available);
  EXPECT_NEAR(listed, available, 64.0 * 1024 * 1024);
  EXPECT_EQ(RowTrimmed(5), "");
}

TEST_F(DirectoryListingTest, LongNamesTakeTheCellsTheyNeed) {
  for (const char* name : {"a", "b", "c", "dddddddddddddd", "e", "twelve_chars"})
    folder.write(name);
  ListDirectory("*.*");
  EXPECT_EQ(RowTrimmed(2), "a" + std::string(17, ' ') + "b" + std::string(17, ' ') + "c");
  // A name of 14 characters needs two cells, so it starts the next row.
  EXPECT_EQ(RowTrimmed(3),
            "dddddddddddddd" + std::string(22, ' ') + "e" + std::string(17, ' ') + "twelve_chars");
}

TEST_F(DirectoryListingTest, PatternMatchesWithoutCaseAndShowsNamesAsOnDisk) {
  for (const char* name : {"game.rom", "OTHER.Rom", "rom.txt", "gamerom", "x.roms"}) {
    folder.write(name);
  }
  ListDirectory("*.ROM");
  EXPECT_EQ(RowTrimmed(2), "OTHER   .Rom      game    .rom");
  EXPECT_EQ(RowTrimmed(3).find("Bytes free"), RowTrimmed(3).size() - 10);

  AttachHost(host);
  ListDirectory("g?me*.r*");
  EXPECT_EQ(RowTrimmed(2), "game    .rom");
}

TEST_F(DirectoryListingTest, NamesOnDiskAreShownInPcCharacters) {
  struct Case {
    std::string on_disk;  // UTF-8, or not
    std::string shown;    // PC characters
  };
  for (const Case& c : {
           Case{"caf\u00E9.ROM", "caf\x82    .ROM"},
           Case{"na\u00EFve \u00BD.rom", "na\x8Bve \xAB .rom"},
           Case{"\u2550\u03B1\u00F1", "\xCD\xE0\xA4"},
           Case{"\u20ACuro.rom", "\xFEuro    .rom"},        // no euro sign in the set
           Case{"\u65E5\u672C.rom", "\xFE\xFE      .rom"},  // one stand-in a character
           Case{"bad\xFF\xC3.rom", "bad\xFE\xFE   .rom"},   // one a malformed byte
           Case{"a\x1B[2J.rom", "a\x1B[2J   .rom"},         // shown as the set's pictures
       }) {
    EmptyFolder();
    folder.write(c.on_disk);
    AttachHost(host);
    ListDirectory("*.*");
    EXPECT_EQ(RowTrimmed(2), c.shown) << c.on_disk;
  }
}

TEST_F(DirectoryListingTest, ANameOfPcCharactersIsFoundAsItIsListed) {
  for (const std::string name :
       {"caf\u00E9.ROM", "\u00C7a \u00BD \u2591\u263A.rom", "plain.rom", "\u03C0"}) {
    EmptyFolder();
    folder.write(name);
    AttachHost(host);
    ListDirectory("*.*");
    const std::string listed = NameOnScreen(name);
    EXPECT_NE(RowTrimmed(2).find(listed.substr(0, listed.find('.'))), std::string::npos) << name;
    EXPECT_EQ(NameOnDisk(listed), name);
  }
}

TEST(NameOnDiskTest, EachPcCharacterIsTheUnicodeCharacterItShows) {
  EXPECT_EQ(NameOnDisk("game.rom"), "game.rom");
  EXPECT_EQ(NameOnDisk("caf\x82\xAB\xCD\xFE"), "caf\u00E9\u00BD\u2550\u25A0");
}

TEST_F(DirectoryListingTest, NoMatchSaysFileNotFoundAndReturns) {
  folder.write("readme.txt");
  EXPECT_NO_THROW(ListDirectory("*.ROM"));
  EXPECT_EQ(RowTrimmed(1), folder.path().string());
  EXPECT_EQ(RowTrimmed(2), "File not found");
  EXPECT_EQ(RowTrimmed(3), "");
  EXPECT_EQ(CurrentScreen().cursor_row, 3);
}

}  // namespace
}  // namespace duvo::testing
