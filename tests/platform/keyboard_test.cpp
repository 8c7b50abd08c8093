// The key buffer, the soft keys and the two kinds of key wait.
#include "platform/internal/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/internal/machine_state.h"
#include "platform/internal/screen_changes.h"
#include "tests/support/fake_host.h"

namespace duvo::testing {
namespace {

using KeyboardTest = MachineTest;

std::string ExtendedKey(std::uint8_t scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

TEST_F(KeyboardTest, WaitEndsAtAKeyAndLeavesItForThePoll) {
  host.keyAt(0.5, 'a');
  WaitSeconds(10);
  EXPECT_DOUBLE_EQ(host.clock, 0.5);
  EXPECT_EQ(PollKey(), "a");
  EXPECT_EQ(PollKey(), "");
}

TEST_F(KeyboardTest, WaitRunsItsTimeWhenNoKeyComes) {
  host.keyAt(5, 'a');
  WaitSeconds(2.5);
  EXPECT_DOUBLE_EQ(host.clock, 2.5);
  EXPECT_EQ(host.pendingEvents(), 1u);
}

TEST_F(KeyboardTest, ZeroSecondsWaitsForAKeyOnly) {
  host.keyAt(1000, 'x');
  WaitSeconds(0);
  EXPECT_DOUBLE_EQ(host.clock, 1000);
  EXPECT_EQ(PollKey(), "x");
}

TEST_F(KeyboardTest, OnlyANewPressEndsAWait) {
  host.keyAt(0.1, 'a');
  WaitSeconds(1);
  WaitSeconds(1);  // 'a' still waits in the buffer but was pressed before
  EXPECT_DOUBLE_EQ(host.clock, 1.1);
  EXPECT_EQ(PollKey(), "a");
}

TEST_F(KeyboardTest, ModifierEndsAWaitButLeavesNothing) {
  host.eventAt(0.3, {InputEvent::Kind::Modifier, 0, 0});
  WaitSeconds(0);
  EXPECT_DOUBLE_EQ(host.clock, 0.3);
  EXPECT_EQ(PollKey(), "");
}

TEST_F(KeyboardTest, PollGivesTheHostAMomentAndPresentsOnlyAChangedScreen) {
  ScreenChanged();
  EXPECT_EQ(PollKey(), "");
  EXPECT_NEAR(host.clock, 0.001, 1e-12);
  EXPECT_EQ(host.presents, 1);
  EXPECT_EQ(PollKey(), "");
  EXPECT_EQ(host.presents, 1);
  ScreenChanged();
  PollKey();
  EXPECT_EQ(host.presents, 2);
}

TEST_F(KeyboardTest, ExtendedKeysReadAsZeroAndScanCode) {
  host.keyAt(0, 0, kScanUp);
  host.keyAt(0, 'H', 35);
  host.keyAt(0, 0, kScanDown);
  WaitSeconds(0);
  WaitSeconds(0);
  WaitSeconds(0);
  EXPECT_EQ(PollKey(), std::string("\0H", 2));
  EXPECT_EQ(PollKey(), "H");
  EXPECT_EQ(PollKey(), std::string("\0P", 2));
}

TEST_F(KeyboardTest, FunctionKeyTypesItsSoftKeyText) {
  SetSoftKey(1, "Dir\r");
  SetSoftKey(31, "Play\r");
  host.keyAt(0, 0, kScanF1);
  host.keyAt(0, 0, kScanF11);  // no text: its own code
  host.keyAt(0, 0, kScanF12);
  for (int i = 0; i < 3; ++i) WaitSeconds(0);
  std::vector<std::string> read;
  for (std::string key = PollKey(); !key.empty(); key = PollKey()) read.push_back(key);
  EXPECT_EQ(read, (std::vector<std::string>{"D", "i", "r", "\r", ExtendedKey(kScanF11), "P", "l",
                                            "a", "y", "\r"}));
}

TEST_F(KeyboardTest, SoftKeysKeepFifteenCharactersAndRefuseOtherNumbers) {
  SetSoftKey(10, "abcdefghijklmnopqrstuvwxyz");
  SetSoftKey(30, "eleven");
  EXPECT_EQ(Machine().soft_keys[9], "abcdefghijklmno");
  EXPECT_EQ(Machine().soft_keys[10], "eleven");
  for (int key : {0, 11, 29, 32, -1}) {
    EXPECT_THROW(SetSoftKey(key, "x"), RuntimeError) << "key " << key;
  }
}

TEST_F(KeyboardTest, SixteenthKeyIsDroppedWithTheBell) {
  const std::string keys = "abcdefghijklmnop";
  for (char key : keys) host.keyAt(0, static_cast<std::uint8_t>(key));
  for (std::size_t i = 0; i < keys.size(); ++i) WaitSeconds(0);
  ASSERT_EQ(host.timelines.size(), 1u);  // the first fifteen rang nothing
  ASSERT_EQ(host.timelines.back().size(), 1u);
  EXPECT_TRUE(host.timelines.back().front().bell);
  std::string read;
  for (std::string key = PollKey(); !key.empty(); key = PollKey()) read += key;
  EXPECT_EQ(read, keys.substr(0, kKeyBufferSize));
}

}  // namespace
}  // namespace duvo::testing
