// Outside programs, the printer and the memory figures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/console.h"
#include "platform/errors.h"
#include "tests/support/argument_recorder.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_setting.h"
#include "tests/support/stalled_printer.h"
#include "tests/support/temporary_folder.h"

namespace duvo::testing {
namespace {

using RunProgramTest = ArgumentRecorderTest;

TEST_F(RunProgramTest, WordsArriveAsArgumentsThatNoShellReads) {
  const std::string name = "my game; $(touch injected) `touch injected2` | touch x.rom";
  RunProgram({WriteRecorder("recorder").string(), "--cart", name});
  EXPECT_EQ(FileContents(record()), "--cart\n" + name + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "injected"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "injected2"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.rom"));
  EXPECT_EQ(RowTrimmed(1), "");

  RunProgram({WriteRecorder("recorder").string(), "", "game.rom", ""});  // empty words are none
  EXPECT_EQ(FileContents(record()), "game.rom\n");
}

TEST_F(RunProgramTest, ProgramThatCannotStartSaysSoUntilAKeyAndReturns) {
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{(folder.path() / "absent").string(), "game.rom"},
        {"no-such-program-anywhere"}}) {
    AttachHost(host);
    host.keyAt(host.now() + 3, 'x');
    const int presents_before = host.presents;
    EXPECT_NO_THROW(RunProgram(command)) << command[0];
    EXPECT_EQ(RowTrimmed(1), "Bad command or file name") << command[0];
    // Shown, and held until the key, which is left for what comes next.
    EXPECT_GE(host.presents, presents_before + 2) << command[0];
    EXPECT_GE(host.now(), 3) << command[0];
    EXPECT_EQ(PollKey(), "x") << command[0];
  }
}

class PrinterTest : public MachineTest {
 protected:
  CurrentTemporaryFolder folder;
};

TEST_F(PrinterTest, LinesAreAppendedWithCarriageReturnAndLineFeed) {
  folder.write("printer.txt", "old\n");
  ScopedSetting printer("DUVO_PRINTER", (folder.path() / "printer.txt").string());
  WritePrinterLine("first");
  WritePrinterLine("");
  WritePrinterLine("second");
  EXPECT_EQ(FileContents(folder.path() / "printer.txt"), "old\nfirst\r\n\r\nsecond\r\n");
}

// The error names the printer tried, what went wrong and the setting.
TEST_F(PrinterTest, PrinterThatCannotBeWrittenRaisesAfterShowingTheScreen) {
  const std::string unread = (folder.path() / "unread").string();
  ASSERT_EQ(mkfifo(unread.c_str(), 0600), 0);  // opening it to write would wait for a reader
  const std::string stalled = (folder.path() / "stalled").string();
  const StalledPrinter stalled_printer(stalled);
  ASSERT_TRUE(stalled_printer.full());
  struct Failure {
    std::string path;
    std::string what;
  };
  for (const Failure& failure : {
           Failure{"/nonexistent-folder/printer", "cannot be opened (No such file or directory)"},
           Failure{"/dev/full", "cannot be written (No space left on device)"},
           Failure{folder.path().string(), "cannot be opened (Is a directory)"},
           Failure{unread, "cannot be opened (No such device or address)"},
           Failure{stalled, "took nothing within 5 seconds"},
       }) {
    ScopedSetting printer("DUVO_PRINTER", failure.path);
    WriteText("about to print " + failure.path);
    const int presents_before = host.presents;
    try {
      WritePrinterLine("text");
      ADD_FAILURE() << failure.path << " took the line";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.what(),
                "the printer " + failure.path + ", named by DUVO_PRINTER, " + failure.what);
    }
    EXPECT_EQ(host.presents, presents_before + 1) << failure.path;
  }
}

TEST_F(PrinterTest, WithoutTheSettingTheFirstParallelPortIsTriedAndTheSettingNamed) {
  if (std::filesystem::exists("/dev/lp0")) GTEST_SKIP() << "this machine has a printer port";
  ScopedSetting printer("DUVO_PRINTER", std::nullopt);
  try {
    WritePrinterLine("text");
    ADD_FAILURE() << "/dev/lp0 took the line";
  } catch (const RuntimeError& error) {
    EXPECT_STREQ(error.what(),
                 "the printer /dev/lp0 cannot be opened (No such file or directory); "
                 "DUVO_PRINTER names another");
  }
}

// A host on which the user asks for the end while the printer waits.
class EndingHost : public FakeHost {
 public:
  bool endRequested() override {
    ++asked;
    return true;
  }
  int asked = 0;
};

TEST_F(PrinterTest, AnEndAskedForWhilePrinterWaitsGivesUpTheLineWithoutAnError) {
  const std::string stalled = (folder.path() / "stalled").string();
  const StalledPrinter stalled_printer(stalled);
  ASSERT_TRUE(stalled_printer.full());
  EndingHost ending;
  AttachHost(ending);
  ScopedSetting printer("DUVO_PRINTER", stalled);
  EXPECT_NO_THROW(WritePrinterLine("text"));
  EXPECT_EQ(ending.asked, 1);
}

TEST(FreeMemory, FiguresAreWholeBytesWithinThirtyTwoBits) {
  double heap = FreeMemory(1), total = FreeMemory(-1);
#ifndef __SANITIZE_ADDRESS__
  EXPECT_GT(heap, 0);  // the address sanitizer's allocator reports no heap figures
#endif
  EXPECT_LT(heap, total);  // the system's available memory comes on top
  EXPECT_LE(total, 2147483647.0);
  EXPECT_EQ(heap, std::floor(heap));
  EXPECT_EQ(total, std::floor(total));
}

}  // namespace
}  // namespace duvo::testing
