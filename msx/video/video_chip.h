// The MSX1's video chip, a TMS9929A (the 50 Hz TMS9918A), on ports 98h
// (data) and 99h (control), with its 16 KB of VRAM.
//
// Time is counted in Z80 T-states since power-on (3.579545 MHz). Every port
// access carries its time; the chip first catches up to it, drawing each
// line whose moment has passed with the state it had then, so changes made
// in the middle of a frame land on the line they were made on.
//
// A frame is 313 lines of 228 T-states. It starts at the top left of the
// picture window: 24 lines of top border, the 192 active lines, 24 lines of
// bottom border, then 73 lines that are never shown. The frame flag (status
// bit 7) is set early in the line after the active ones; the picture is
// complete, and handed out, once its last bottom border line is drawn. The
// timing is openMSX's: at power-on the chip is 268 lines into a frame, so
// the first whole one starts at T-state 10281 and its flag comes at 59541.
//
// Register 1's bit 7 tells the chip whether its DRAMs are 16 K or 4 K chips,
// which changes how an address is split into the DRAM's row and column: with
// it cleared, address bit 12 goes out as the column's top bit and bits 6-11
// as the row's low ones. The same cells then stand at other addresses, so a
// change of the bit moves VRAM's contents as the chip sees them; vram()
// holds them in the present mode's order, as openMSX's debugger shows them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "msx/video/line_drawing.h"

namespace duvo::msx {

class VideoChip {
 public:
  static constexpr std::uint64_t kCyclesPerLine = 228;
  static constexpr int kLinesPerFrame = 313;
  static constexpr std::uint64_t kCyclesPerFrame = kCyclesPerLine * kLinesPerFrame;
  // The T-states into a frame at which its flag is set.
  static constexpr std::uint64_t kInterruptCycle =
      (kPictureTop + kActiveHeight) * kCyclesPerLine + 12;
  // A line is drawn at once with the state of this T-state within it: where
  // its active part begins. Changes after it show from the next line on.
  static constexpr std::uint64_t kLineDrawCycle = 21;
  // The first whole frame's start.
  static constexpr std::uint64_t kFirstFrameCycle = 10281;

  // The picture: kPictureWidth x kPictureHeight colour indices, row by row.
  // Transparent shows as black (1), so indices 1-15 appear.
  using Picture = std::array<std::uint8_t, kPictureWidth * kPictureHeight>;

  VideoChip();

  // Power-on at T-state 0: VRAM, registers, status, address and latches
  // cleared, 268 lines into a frame.
  void reset();

  // Port 98h.
  std::uint8_t readData(std::uint64_t cycle);
  void writeData(std::uint64_t cycle, std::uint8_t value);
  // Port 99h.
  std::uint8_t readStatus(std::uint64_t cycle);
  void writeControl(std::uint64_t cycle, std::uint8_t value);

  // Draws the lines and sets the flags due up to this T-state. Time only
  // goes forward: an earlier one than already reached does nothing.
  void runUntil(std::uint64_t cycle);
  std::uint64_t cycle() const { return now_; }

  // The interrupt request: the frame flag set while register 1 enables it.
  bool interruptLine() const { return (status_ & 0x80) != 0 && (registers_[1] & 0x20) != 0; }
  // The next T-state after the present one at which the frame flag is set.
  std::uint64_t nextInterruptCycle() const;

  // Complete frames drawn since power-on; picture() is the latest of them.
  std::uint64_t frameCount() const { return frame_count_; }
  const Picture& picture() const { return *shown_; }

  // Inspection and setup, outside any port access and without moving time.
  const Vram& vram() const { return vram_; }
  Vram& vram() { return vram_; }
  std::uint8_t registerValue(int index) const { return registers_[index & 7]; }
  // As a register write through the ports stores it, unused bits cleared;
  // VRAM is left as it is, in whichever mode's order it was set up.
  void setRegister(int index, std::uint8_t value);
  // The status register, without the clearing a read does.
  std::uint8_t statusValue() const { return status_; }
  std::uint16_t address() const { return address_; }

 private:
  void writeRegister(int index, std::uint8_t value);
  void drawLine(int line);
  void endFrame();

  Vram vram_{};
  Registers registers_{};
  std::uint8_t status_ = 0;
  std::uint16_t address_ = 0;
  std::uint8_t read_buffer_ = 0;
  std::uint8_t first_byte_ = 0;
  bool first_byte_stored_ = false;

  std::uint64_t now_ = 0;
  // The T-state at which the present frame began: before power-on for the
  // first, partial one.
  std::int64_t frame_start_ = 0;
  int next_line_ = 0;            // the present frame's next line to draw
  bool frame_flag_set_ = false;  // whether this frame's flag moment has passed
  std::uint64_t frame_count_ = 0;

  Picture pictures_[2]{};
  Picture* drawn_ = &pictures_[0];
  Picture* shown_ = &pictures_[1];
};

}  // namespace duvo::msx
