// Graphics and sound services: screen modes, lines and boxes, the 256-colour
// palette and frame buffer, speaker tones, time of day and random numbers.
#pragma once

#include <cstdint>
#include <span>

namespace duvo {

// Modes 0, 8, 9, 12, 13. Another mode clears the screen and loads the
// standard palette; the mode already in force changes nothing.
void SetScreenMode(int mode);

// What DrawLine draws between its two points.
enum class LineKind : int {
  Line = 0,        // a solid line from the first point to the second
  BoxOutline = 1,  // the edges of the box with the two points as opposite corners
  FilledBox = 2,   // the whole box
};

// Both ends or corners included, coordinates rounded to whole numbers,
// everything clipped to the screen. A kind outside LineKind is the run-time
// error.
void DrawLine(double x1, double y1, double x2, double y2, int colour, LineKind kind);

// frequency 0 (silence) or 37..32767 Hz; duration in clock ticks of
// 1/18.2065 s, 0 silences the speaker and empties the queue. Waits for the
// tone before it, starts its own and returns at once.
void PlayTone(double frequency_hz, double duration_ticks);

// Waits for a playing tone, then sounds the console bell.
void Beep();

// Time of day in seconds with hundredths, as a 4-byte real.
float SecondsSinceMidnight();
void SeedRandom(double value);
// The next pseudo-random r, 0 <= r < 1, a multiple of 2^-24.
float RandomNumber();

// Palette entry index 0..255 gets three 6-bit components 0..63.
void SetDacColor(int index, int red, int green, int blue);
// The byte colour at x + 320 y of the 320x200 frame buffer (mode 13).
void StorePixel(int x, int y, int colour);

// StorePixel for a caller that stores many pixels with nothing else drawn
// or switched meanwhile (the GIF decoder): runs of a row's pixels, to be
// written in any order. The mode is tested once, when the writer is made,
// and the screen counts as changed once, when it goes. A run that leaves
// x 0..319 or y 0..199 is the run-time error, as such a StorePixel is.
class FrameBufferWriter {
 public:
  FrameBufferWriter();  // the run-time error unless the screen is in mode 13
  ~FrameBufferWriter();
  FrameBufferWriter(const FrameBufferWriter&) = delete;
  FrameBufferWriter& operator=(const FrameBufferWriter&) = delete;

  // The pixels x to x + count - 1 of row y.
  std::span<std::uint8_t> run(int x, int y, int count) {
    if (x < 0 || count < 0 || x > 320 - count || static_cast<unsigned>(y) > 199) [[unlikely]] {
      RefuseRun();
    }
    return {pixels_ + x + 320 * y, static_cast<std::size_t>(count)};
  }

 private:
  [[noreturn]] static void RefuseRun();
  std::uint8_t* pixels_;
};

inline constexpr double kTicksPerSecond = 18.2065;

}  // namespace duvo
