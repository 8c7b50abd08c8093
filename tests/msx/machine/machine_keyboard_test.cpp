// The keyboard: the names and places of the MSX's keys, the PPI's ports,
// and keys held on the machine as our matrix cartridge shows them, with the
// CAPS lamp and the key click it drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "msx/machine/keyboard_matrix.h"
#include "msx/machine/msx_keys.h"
#include "msx/machine/ppi.h"
#include "tests/msx/machine/machine_fixture.h"

namespace duvo::msx {
namespace {

using testing::MakeMachine;
using testing::Seconds;

TEST(MsxKeys, SitInTheInternationalMatrix) {
  struct Case {
    const char* name;
    int row, bit;
  } cases[] = {
      {"0", 0, 0},     {"7", 0, 7},    {"8", 1, 0},      {";", 1, 7},     {"'", 2, 0},
      {"DEAD", 2, 5},  {"A", 2, 6},    {"C", 3, 0},      {"R", 4, 7},     {"Z", 5, 7},
      {"SHIFT", 6, 0}, {"CAPS", 6, 3}, {"F1", 6, 5},     {"F4", 7, 0},    {"ESC", 7, 2},
      {"STOP", 7, 4},  {"BS", 7, 5},   {"RETURN", 7, 7}, {"SPACE", 8, 0}, {"DEL", 8, 3},
      {"LEFT", 8, 4},  {"UP", 8, 5},   {"RIGHT", 8, 7},
  };
  for (const Case& c : cases) {
    const std::optional<MsxKey> key = msxKeyNamed(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(matrixPosition(*key).row, c.row) << c.name;
    EXPECT_EQ(matrixPosition(*key).bit, c.bit) << c.name;
  }
  for (int index = 0; index < kMsxKeyCount; ++index) {
    const auto key = static_cast<MsxKey>(index);
    EXPECT_EQ(msxKeyNamed(msxKeyName(key)), key) << "each name once: " << msxKeyName(key);
  }
  EXPECT_FALSE(msxKeyNamed("a").has_value());
  EXPECT_FALSE(msxKeyNamed("KEYPAD0").has_value());
}

TEST(KeyboardMatrix, HoldsKeysByRowAndBitAndIgnoresPlacesOutsideIt) {
  KeyboardMatrix matrix;
  matrix.press(2, 6);
  matrix.press(2, 7);
  matrix.press(10, 0);
  matrix.release(2, 7);
  matrix.press(11, 0);
  matrix.press(-1, 0);
  matrix.press(0, 8);
  EXPECT_EQ(matrix.row(2), 0xBF);
  EXPECT_EQ(matrix.row(10), 0xFE);
  for (int row : {0, 1, 3, 9, 11, 15}) EXPECT_EQ(matrix.row(row), 0xFF) << row;
  matrix.releaseAll();
  EXPECT_EQ(matrix.row(2), 0xFF);
}

TEST(Ppi, PortsFollowTheModeWordAndBitSetReset) {
  KeyboardMatrix matrix;
  matrix.press(3, 1);
  Ppi ppi(matrix);
  ppi.reset();
  EXPECT_EQ(ppi.read(3), 0x9B) << "all inputs at power-on";
  EXPECT_EQ(ppi.slotSelect(), 0x00) << "slot 0 everywhere";

  ppi.write(3, 0x82);  // A out, B in, C out: as the BIOS sets it
  ppi.write(0, 0xF4);
  ppi.write(2, 0x53);
  EXPECT_EQ(ppi.slotSelect(), 0xF4);
  EXPECT_EQ(ppi.read(0), 0xF4);
  EXPECT_EQ(ppi.keyboardRow(), 3);
  EXPECT_EQ(ppi.read(1), 0xFD) << "row 3 with its bit 1 held";
  EXPECT_FALSE(ppi.capsLamp()) << "bit 6 high: off";
  EXPECT_FALSE(ppi.keyClick());

  ppi.write(3, 0x0F);  // bit 7 set
  ppi.write(3, 0x0C);  // bit 6 reset
  ppi.write(3, 0x01);  // bit 0 set: row 3 stays 3 | 1
  EXPECT_TRUE(ppi.keyClick());
  EXPECT_TRUE(ppi.capsLamp());
  EXPECT_EQ(ppi.read(2), 0x93);

  ppi.write(2, 0x0B);  // row 11 has no keys
  EXPECT_EQ(ppi.read(1), 0xFF);
  ppi.write(3, 0x0F);

  ppi.write(3, 0x92);  // port A an input: reads 00h, the slots stay
  ppi.write(0, 0xF0);
  EXPECT_EQ(ppi.read(0), 0x00);
  EXPECT_EQ(ppi.slotSelect(), 0xF4);
  ppi.write(3, 0x82);  // an output again: its latch shows
  EXPECT_EQ(ppi.slotSelect(), 0xF0);

  ppi.write(3, 0x89);  // C an input both halves, B an output
  ppi.write(2, 0x30);
  ppi.write(1, 0xC3);
  EXPECT_EQ(ppi.read(2), 0xFF);
  EXPECT_EQ(ppi.read(1), 0xC3);
  EXPECT_EQ(ppi.keyboardRow(), 0x0B) << "the pins keep what they showed";
  EXPECT_TRUE(ppi.keyClick());
  ppi.write(3, 0x88);  // the high half an input
  EXPECT_EQ(ppi.read(2), 0xF0);
  EXPECT_EQ(ppi.keyboardRow(), 0);
  EXPECT_TRUE(ppi.keyClick());
}

// Where the matrix cartridge draws row r's bit b: '0' while held.
char ShownBit(const MsxMachine& machine, int row, int bit) {
  return static_cast<char>(machine.videoChip().vram()[0x1800 + (1 + 2 * row) * 32 + 8 + 7 - bit]);
}

void RunFrames(MsxMachine& machine, int frames) {
  machine.runFor(frames * MsxMachine::kCyclesPerFrame);
}

TEST(MachineKeyboard, TheMatrixCartridgeShowsEachHeldKey) {
  auto machine = MakeMachine("machine_keyboard");
  if (!machine) GTEST_SKIP() << machine.error();
  machine->runUntil(Seconds(4));
  ASSERT_EQ(machine->mainRam()[0xC000], 'V') << "the cartridge did not start";
  for (int row = 0; row < 11; ++row) {
    for (int bit = 0; bit < 8; ++bit) {
      machine->pressKey(row, bit);
      RunFrames(*machine, 2);
      for (int other = 0; other < 8; ++other) {
        ASSERT_EQ(ShownBit(*machine, row, other), other == bit ? '0' : '1')
            << "row " << row << " bit " << bit << " held, bit " << other << " shown";
      }
      EXPECT_EQ(machine->mainRam()[0xC100 + row], 0xFF ^ (1 << bit));
      machine->releaseKey(row, bit);
    }
  }
  machine->pressKey(MsxKey::Return);
  machine->pressKey(MsxKey::Space);
  machine->pressKey(MsxKey::Q);
  RunFrames(*machine, 2);
  EXPECT_EQ(machine->mainRam()[0xC100 + 7], 0x7F);
  EXPECT_EQ(machine->mainRam()[0xC100 + 8], 0xFE);
  EXPECT_EQ(machine->mainRam()[0xC100 + 4], 0xBF);
  machine->releaseKey(MsxKey::Return);
  RunFrames(*machine, 2);
  EXPECT_EQ(ShownBit(*machine, 7, 7), '1');
  EXPECT_EQ(ShownBit(*machine, 8, 0), '0') << "still held";
  machine->releaseAllKeys();
  RunFrames(*machine, 2);
  for (int row = 0; row < 11; ++row) EXPECT_EQ(machine->mainRam()[0xC100 + row], 0xFF) << row;
}

TEST(MachineKeyboard, CapsTogglesTheLampThroughTheCartridge) {
  auto machine = MakeMachine("machine_keyboard");
  if (!machine) GTEST_SKIP() << machine.error();
  machine->runUntil(Seconds(4));
  EXPECT_FALSE(machine->capsLamp());
  for (bool lit : {true, false, true}) {
    machine->pressKey(MsxKey::Caps);
    RunFrames(*machine, 3);
    EXPECT_EQ(machine->capsLamp(), lit);
    machine->releaseKey(MsxKey::Caps);
    RunFrames(*machine, 3);
    EXPECT_EQ(machine->capsLamp(), lit) << "released: no change";
  }
}

float Loudest(const std::vector<float>& samples) {
  float loudest = 0;
  for (float sample : samples) loudest = std::max(loudest, std::abs(sample));
  return loudest;
}

TEST(MachineKeyboard, AKeyChangeClicks) {
  auto machine = MakeMachine("machine_keyboard");
  if (!machine) GTEST_SKIP() << machine.error();
  machine->runUntil(Seconds(4));
  std::vector<float> samples;
  machine->takeSamples(samples);
  samples.clear();
  RunFrames(*machine, 10);
  machine->takeSamples(samples);
  EXPECT_LT(Loudest(samples), 0.005f) << "silent while nothing changes";
  samples.clear();
  machine->pressKey(MsxKey::A);
  RunFrames(*machine, 3);
  machine->takeSamples(samples);
  EXPECT_GT(Loudest(samples), 0.1f) << "the click";
}

}  // namespace
}  // namespace duvo::msx
