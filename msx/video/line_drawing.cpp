#include "msx/video/line_drawing.h"

#include <bit>
#include <cstring>

namespace duvo::msx {
namespace {

// Each pattern byte as eight byte lanes, FFh where its bit is set, in the
// order the pixels lie in memory (bit 7 leftmost).
constexpr std::array<std::uint64_t, 256> kPatternLanes = [] {
  std::array<std::uint64_t, 256> lanes{};
  for (int pattern = 0; pattern < 256; ++pattern) {
    for (int pixel = 0; pixel < 8; ++pixel) {
      if (pattern & (0x80 >> pixel)) {
        const int lane = std::endian::native == std::endian::little ? pixel : 7 - pixel;
        lanes[pattern] |= std::uint64_t{0xFF} << (lane * 8);
      }
    }
  }
  return lanes;
}();

constexpr std::uint64_t kEveryLane = 0x0101010101010101;

// Eight pixels of a pattern byte in two colours.
inline void PutPattern(std::uint8_t* out, std::uint8_t pattern, std::uint8_t foreground,
                       std::uint8_t background) {
  const std::uint64_t lanes = kPatternLanes[pattern];
  const std::uint64_t pixels =
      (lanes & (foreground * kEveryLane)) | (~lanes & (background * kEveryLane));
  std::memcpy(out, &pixels, 8);
}

// Transparent shows the colour behind it: the backdrop, which on this chip
// has nothing behind it but black.
inline std::uint8_t Backdrop(const Registers& registers) {
  const std::uint8_t colour = registers[7] & 0x0F;
  return colour == 0 ? 1 : colour;
}
inline std::uint8_t OverBackdrop(std::uint8_t colour, std::uint8_t backdrop) {
  return colour == 0 ? backdrop : colour;
}

// The mode bits' combinations; those beyond the four documented modes show
// as openMSX shows them.
enum class Mode {
  GraphicOne,
  GraphicTwo,
  Multicolor,
  Text,
  MulticolorSplit,  // Multicolor with Graphic II's tables
  TextSplit,        // Text with Graphic II's tables
  TextStripes,      // Text with Multicolor
};

Mode ModeOf(const Registers& registers) {
  const bool m1 = registers[1] & 0x10;
  const bool m2 = registers[1] & 0x08;
  const bool m3 = registers[0] & 0x02;
  if (m1) return m2 ? Mode::TextStripes : m3 ? Mode::TextSplit : Mode::Text;
  if (m2) return m3 ? Mode::MulticolorSplit : Mode::Multicolor;
  return m3 ? Mode::GraphicTwo : Mode::GraphicOne;
}

int NameTable(const Registers& registers) {
  return (registers[2] & 0x0F) << 10;
}

void DrawGraphicOne(const Vram& vram, const Registers& registers, int y, std::uint8_t* out,
                    std::uint8_t backdrop) {
  const int names = NameTable(registers) + (y >> 3) * 32;
  const int patterns = ((registers[4] & 0x07) << 11) + (y & 7);
  const int colours = registers[3] << 6;
  for (int column = 0; column < 32; ++column) {
    const int name = vram[names + column];
    const std::uint8_t colour = vram[colours + (name >> 3)];
    PutPattern(out + column * 8, vram[patterns + name * 8], OverBackdrop(colour >> 4, backdrop),
               OverBackdrop(colour & 0x0F, backdrop));
  }
}

// Graphic II's tables: each third of the screen has its own 256 patterns
// and colours, found from an offset of (third, name, line). The low bits of
// registers 3 and 4 mask which of the offset's bits take part: register 4's
// those of the patterns, register 3's those of the colours (and in Graphic
// II itself those of the patterns too).
struct SplitTables {
  explicit SplitTables(const Registers& registers)
      : pattern_base((registers[4] & 0x04) << 11),
        pattern_mask(((registers[4] & 0x03) << 11) | 0x7FF),
        colour_base((registers[3] & 0x80) << 6),
        colour_mask(((registers[3] & 0x7F) << 6) | 0x3F) {}
  static int Offset(int y, int name) { return ((y >> 6) << 11) | (name << 3) | (y & 7); }
  int pattern(int offset) const { return pattern_base | (offset & pattern_mask); }
  int colour(int offset) const { return colour_base | (offset & colour_mask); }

  int pattern_base, pattern_mask, colour_base, colour_mask;
};

void DrawGraphicTwo(const Vram& vram, const Registers& registers, int y, std::uint8_t* out,
                    std::uint8_t backdrop) {
  const int names = NameTable(registers) + (y >> 3) * 32;
  const SplitTables tables(registers);
  for (int column = 0; column < 32; ++column) {
    const int offset = SplitTables::Offset(y, vram[names + column]);
    const std::uint8_t colour = vram[tables.colour(offset)];
    PutPattern(out + column * 8, vram[tables.pattern(offset & tables.colour_mask)],
               OverBackdrop(colour >> 4, backdrop), OverBackdrop(colour & 0x0F, backdrop));
  }
}

// Blocks of 4x4 pixels; each name's pattern gives two colours per byte, the
// byte chosen by the row of blocks. `split` finds the patterns as Graphic II
// does.
void DrawMulticolor(const Vram& vram, const Registers& registers, int y, std::uint8_t* out,
                    std::uint8_t backdrop, bool split) {
  const int names = NameTable(registers) + (y >> 3) * 32;
  const int plain_base = (registers[4] & 0x07) << 11;
  const SplitTables tables(registers);
  const int row = (y >> 2) & 7;
  for (int column = 0; column < 32; ++column) {
    const int name = vram[names + column];
    const std::uint8_t colours =
        vram[split ? tables.pattern(SplitTables::Offset(y, name) & ~7) | row
                   : plain_base + name * 8 + row];
    std::memset(out + column * 8, OverBackdrop(colours >> 4, backdrop), 4);
    std::memset(out + column * 8 + 4, OverBackdrop(colours & 0x0F, backdrop), 4);
  }
}

// 40 columns of 6 pixels, 9 pixels of backdrop to their left and 7 to
// their right, as openMSX shows them. `split` finds the patterns as
// Graphic II does.
void DrawText(const Vram& vram, const Registers& registers, int y, std::uint8_t* out,
              std::uint8_t backdrop, bool split) {
  const std::uint8_t foreground = OverBackdrop(registers[7] >> 4, backdrop);
  const int names = NameTable(registers) + (y >> 3) * 40;
  const int plain = ((registers[4] & 0x07) << 11) + (y & 7);
  const SplitTables tables(registers);
  std::memset(out, backdrop, 9);
  std::uint8_t* cell = out + 9;
  for (int column = 0; column < 40; ++column, cell += 6) {
    std::uint8_t eight[8];
    const int name = vram[names + column];
    const int pattern = split ? tables.pattern(SplitTables::Offset(y, name)) : plain + name * 8;
    PutPattern(eight, vram[pattern], foreground, backdrop);
    std::memcpy(cell, eight, 6);
  }
  std::memset(out + 249, backdrop, 7);
}

// Text's columns, from one pixel further left, each four pixels of
// foreground and two of backdrop, whatever VRAM holds.
void DrawTextStripes(const Registers& registers, std::uint8_t* out, std::uint8_t backdrop) {
  const std::uint8_t foreground = OverBackdrop(registers[7] >> 4, backdrop);
  std::memset(out, backdrop, 8);
  for (int column = 0; column < 40; ++column) {
    std::memset(out + 8 + column * 6, foreground, 4);
    std::memset(out + 12 + column * 6, backdrop, 2);
  }
  std::memset(out + 248, backdrop, 8);
}

// The first four sprites on the line, by number, up to one at Y = 208. A
// sprite's top line is one below its Y, counted modulo 256, so Y values
// near 255 show it partly off the top.
SpriteLine DrawSprites(const Vram& vram, const Registers& registers, int y, std::uint8_t* out) {
  SpriteLine result;
  result.scanned = true;
  const int attributes = (registers[5] & 0x7F) << 7;
  const int patterns = (registers[6] & 0x07) << 11;
  const bool large = registers[1] & 0x02;
  const int magnify = registers[1] & 0x01;
  const int height = (large ? 16 : 8) << magnify;

  int shown[4];
  int rows[4];
  int count = 0;
  int number = 0;
  for (; number < 32; ++number) {
    const int sprite_y = vram[attributes + number * 4];
    if (sprite_y == 208) break;
    const int row = (y - sprite_y - 1) & 0xFF;
    if (row >= height) continue;
    if (count == 4) {
      result.fifth_sprite = true;
      break;
    }
    shown[count] = number;
    rows[count] = row >> magnify;
    ++count;
  }
  result.last_sprite = number == 32 ? 31 : number;
  if (count == 0) return result;

  // Bit 0 of a pixel: a sprite covers it; bit 1: a coloured one drew it.
  std::uint8_t taken[kActiveWidth];
  std::memset(taken, 0, sizeof taken);
  for (int index = 0; index < count; ++index) {
    const int attribute = attributes + shown[index] * 4;
    const std::uint8_t early_and_colour = vram[attribute + 3];
    const int left = vram[attribute + 1] - ((early_and_colour & 0x80) ? 32 : 0);
    const std::uint8_t colour = early_and_colour & 0x0F;
    int name = vram[attribute + 2];
    if (large) name &= 0xFC;
    const int address = patterns + name * 8 + rows[index];
    unsigned bits = vram[address] << 8;
    if (large) bits |= vram[address + 16];
    for (int pixel = 0; bits != 0; ++pixel, bits = (bits << 1) & 0xFFFF) {
      if (!(bits & 0x8000)) continue;
      for (int copy = 0; copy <= magnify; ++copy) {
        const int x = left + (pixel << magnify) + copy;
        if (x < 0 || x >= kActiveWidth) continue;
        if (taken[x] & 1) result.collision = true;
        if (colour != 0 && !(taken[x] & 2)) {
          out[x] = colour;
          taken[x] = 3;
        } else {
          taken[x] |= 1;
        }
      }
    }
  }
  return result;
}

}  // namespace

SpriteLine DrawLine(const Vram& vram, const Registers& registers, int row, std::uint8_t* out) {
  const std::uint8_t backdrop = Backdrop(registers);
  const int y = row - kPictureTop;
  const bool shown = (registers[1] & 0x40) != 0;
  if (y < 0 || y >= kActiveHeight || !shown) {
    std::memset(out, backdrop, kPictureWidth);
    return {};
  }
  std::memset(out, backdrop, kPictureLeft);
  std::uint8_t* active = out + kPictureLeft;
  std::memset(active + kActiveWidth, backdrop, kPictureWidth - kPictureLeft - kActiveWidth);
  const Mode mode = ModeOf(registers);
  switch (mode) {
    case Mode::GraphicOne:
      DrawGraphicOne(vram, registers, y, active, backdrop);
      break;
    case Mode::GraphicTwo:
      DrawGraphicTwo(vram, registers, y, active, backdrop);
      break;
    case Mode::Multicolor:
      DrawMulticolor(vram, registers, y, active, backdrop, false);
      break;
    case Mode::MulticolorSplit:
      DrawMulticolor(vram, registers, y, active, backdrop, true);
      break;
    case Mode::Text:
    case Mode::TextSplit:
      DrawText(vram, registers, y, active, backdrop, mode == Mode::TextSplit);
      return {};
    case Mode::TextStripes:
      DrawTextStripes(registers, active, backdrop);
      return {};
  }
  return DrawSprites(vram, registers, y, active);
}

}  // namespace duvo::msx
