#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "shell/shell_data.h"
#include "tests/shell/shell_session.h"

namespace duvo::testing {
namespace {

const std::string B = "<                                               >";
const std::string E = "< --------------------------------------------- >";

std::string AddressRow(std::string label, const std::string& address) {
  std::string row = label + address;
  row.resize(48, ' ');
  return row + ">";
}

struct PanelCase {
  const char* label;
  std::string key;
  std::vector<std::string> rows;  // from row 8 on, at column 2
};
void PrintTo(const PanelCase& value, std::ostream* out) {
  *out << value.label;
}

class PanelTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelTest, RowsStandBoxedFromRowEight) {
  const auto& panel = GetParam();
  const auto run =
      RunSession("key " + panel.key + "\nwait 0.5\ntext panel.txt\n" + std::string(kQuitScript));
  const auto dump = run.rows("panel.txt");
  EXPECT_EQ(RowOf(dump, 7), Row("")) << "nothing above the panel";
  for (std::size_t i = 0; i < panel.rows.size(); ++i) {
    const int row = 8 + static_cast<int>(i);
    EXPECT_EQ(panel.rows[i].size(), 49u) << "row " << row;
    EXPECT_EQ(RowOf(dump, row), Row(panel.rows[i], 2)) << "row " << row;
  }
  EXPECT_EQ(RowOf(dump, 8 + static_cast<int>(panel.rows.size())), Row("")) << "nothing below it";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelTest,
    ::testing::Values(PanelCase{"Help",
                                "F1",
                                {"< ---------------  H E L P -------------------- >", B,
                                 "<  F1       - This Help Screen                  >",
                                 "<  F2       - List files on Duvo dir            >",
                                 "<  F10      - Quits Duvo                        >",
                                 "<  F3       - Shows MSX1 Info                   >",
                                 "<  F4       - Start the emulation               >",
                                 "<  F5       - About Duvo                        >",
                                 "<  F6       - Blink screen                      >",
                                 "<  F7       - Info on emulation                 >",
                                 "<  F8       - shows free memory                 >",
                                 "<  F9       - Shows all .ROM Files              >",
                                 "<  F12      - Play the called ROM with BRMSX    >",
                                 "<  ?????    - Play a secret game?               >", B, E}},
                      PanelCase{"Info",
                                "F3",
                                {"< -------------- MSX1 - Info ------------------ >", B,
                                 "<        THIS FEATURE IS NOT READY YET          >", B, E}},
                      PanelCase{"About",
                                "F5",
                                {"< -------------- About Duvo ------------------- >", B,
                                 "<  Version      : 0.29                          >",
                                 "<  Date         :  29/9/99                      >",
                                 "<  Programed by : Ka-V3nd                       >",
                                 AddressRow("<  E-mail       : ", kMakerEmail),
                                 AddressRow("<  Web          : ", kMakerWeb),
                                 "<  Comment      : 'Old Computers don't die,     >",
                                 "<                   they just get emulated.'    >", B,
                                 "<  -------------------------------------------- >"}},
                      PanelCase{"EmulationInfo",
                                "F7",
                                {"< ------------- Emulation Info ---------------- >", B,
                                 "< Please note that Duvo only emulate the MSX    >",
                                 "< turned on WITHOUT any cartriges or disks      >",
                                 "< only emulates the BASIC MSX.                  >", B, E}},
                      PanelCase{"Start",
                                "F4",
                                {"< ------------ Start Emulation ---------------- >", B,
                                 "<    Get Ready to start!!                       >", B,
                                 "<    Press Any Key to Start...                  >", B, E}},
                      PanelCase{"Launcher",
                                "F12",
                                {"< -------------- BRMSX LAUNCHER --------------- >", B,
                                 "<         TO USE THIS FEATURE YOU MUST HAVE     >",
                                 "<         BRMSX INSTALLED ON THE SAME DIR AS    >",
                                 "<         Duvo!                                 >", B, E}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Listings, MemoryFiguresAreTwoNumbersBetweenTheirWords) {
  const auto run = RunSession("key F8\nwait 0.5\ntext mem.txt\n" + std::string(kQuitScript));
  EXPECT_EQ(run.exit_status, 0);
  const auto dump = run.rows("mem.txt");
  const std::regex first(R"( There are :  ([1-9][0-9]*)  Bytes Free *)");
  // The heap figure may be 0 where the allocator keeps no free list (sanitizers).
  const std::regex second(R"( There are :  ([0-9]+)  Bytes Free of XMS Memory *)");
  std::smatch all, heap;
  EXPECT_TRUE(std::regex_match(RowOf(dump, 8), all, first)) << RowOf(dump, 8);
  EXPECT_TRUE(std::regex_match(RowOf(dump, 11), heap, second)) << RowOf(dump, 11);
  if (!all.empty() && !heap.empty()) {
    EXPECT_GE(std::stod(all[1]), std::stod(heap[1])) << "the first figure includes the second";
  }
}

struct ListingCase {
  const char* label;
  std::string key;
  std::vector<std::string> files;
  int title_row;
  std::string title;
  std::vector<std::string> shown;      // each on some row below the title
  std::vector<std::string> not_shown;  // on no row
};
void PrintTo(const ListingCase& value, std::ostream* out) {
  *out << value.label;
}

class ListingTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingTest, ListsTheFolderAndWaitsForAKey) {
  const auto& listing = GetParam();
  const auto folder = FolderWithSplash();
  for (const auto& name : listing.files) std::ofstream(folder / name) << "rom";
  const auto run = RunSession("key " + listing.key +
                                  "\nwait 0.5\ntext listing.txt\n"
                                  "key Enter\nwait 0.5\ntext back.txt\n" +
                                  std::string(kQuitScript),
                              folder);
  EXPECT_EQ(run.exit_status, 0) << "the listing returns to the prompt";
  const auto dump = run.rows("listing.txt");
  EXPECT_EQ(RowOf(dump, listing.title_row), Row(listing.title, 2));
  EXPECT_NE(RowOf(dump, listing.title_row + 1).find(folder.string()), std::string::npos)
      << "the folder line follows the title";
  for (const auto& text : listing.shown) {
    EXPECT_GT(FindRow(dump, text), listing.title_row + 1) << text;
  }
  for (const auto& text : listing.not_shown) EXPECT_EQ(FindRow(dump, text), 0) << text;
  const auto back = run.rows("back.txt");
  EXPECT_EQ(RowOf(back, 2), Row(" u  Username: Tester"));
  EXPECT_EQ(RowOf(back, listing.title_row), Row(""));
}

INSTANTIATE_TEST_SUITE_P(Listings, ListingTest,
                         ::testing::Values(ListingCase{"DirListsEveryFile",
                                                       "F2",
                                                       {"GAME.ROM", "notes.txt"},
                                                       9,
                                                       "This are directory listing in Duvo DIR",
                                                       {"GAME", "notes", "Bytes free"},
                                                       {}},
                                           ListingCase{"RomsListsOnlyRomFiles",
                                                       "F9",
                                                       {"game.rom", "notes.txt"},
                                                       8,
                                                       "This are the .ROM files in this dir...",
                                                       {"game", "Bytes free"},
                                                       {"notes"}},
                                           ListingCase{"RomsWithoutRomFiles",
                                                       "F9",
                                                       {"notes.txt"},
                                                       8,
                                                       "This are the .ROM files in this dir...",
                                                       {"File not found"},
                                                       {"notes"}}),
                         [](const auto& info) { return std::string(info.param.label); });

// A folder path that fills row 10 from column 2 to the last column is
// followed by the listing's first row at once.
TEST(Listings, AFolderPathEndingInTheLastColumnLeavesNoEmptyRow) {
  const auto top = FolderWithSplash();
  const std::size_t room = 79 - (top.string().size() + 1);
  ASSERT_GT(room, 0u);
  const auto folder = top / std::string(room, 'p');
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(top / "duvo.drv", folder / "duvo.drv");
  ASSERT_EQ(folder.string().size(), 79u);
  const auto run =
      RunSession("key F2\nwait 0.5\ntext listing.txt\n" + std::string(kQuitScript), folder);
  const auto dump = run.rows("listing.txt");
  EXPECT_EQ(RowOf(dump, 10), " " + folder.native());
  EXPECT_EQ(RowOf(dump, 11), Row("duvo    .drv"));
  EXPECT_NE(RowOf(dump, 12).find("Bytes free"), std::string::npos) << RowOf(dump, 12);
}

}  // namespace
}  // namespace duvo::testing
