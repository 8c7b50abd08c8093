// How the picture looks on the user's screen: square pixels as they are
// (sharp), or as a VGA monitor showed it (vga): its scan lines, 200-line
// pictures double-scanned, a light horizontal glow, the tube's gamma and the
// phosphor's colour, soft edges. The look is a function of the picture's rows
// of pixels and of the size it is drawn at, whatever made the picture.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace duvo {

enum class Look { Sharp, Vga };

// "sharp" or "vga".
std::optional<Look> LookNamed(std::string_view name);
std::string_view NameOfLook(Look look);
// The look after this one, for a key that cycles through them.
Look NextLook(Look look);

struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest 4:3 picture a surface of width x height holds, in its middle.
PictureRect FourByThreeRect(int width, int height);

// A picture: rows of 0xFFRRGGBB pixels, width * height of them.
struct RgbPicture {
  const std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
};

// Where a picture is drawn: rows of 32-bit 0x00RRGGBB pixels, pitch pixels
// from one row to the next.
struct PixelSurface {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

// How many lines the tube draws for a picture of this many rows: a picture of
// fewer than 300 rows is double-scanned (each row drawn twice), as the VGA
// drew its 200-line modes; 350, 400 and 480 rows are drawn as they are.
int ScanLinesOf(int picture_rows);

// Which instructions the look's loops take: the widest the processor has,
// or only those every processor has. Both draw the same pixels.
enum class LookInstructions { Widest, Plain };

// Draws pictures in a look. It keeps what it worked out for the last
// picture's size and the rows it drew, so that a frame that changes a few
// rows costs little more than copying the others.
class MonitorLook {
 public:
  explicit MonitorLook(LookInstructions instructions = LookInstructions::Widest)
      : instructions_(instructions) {}

  // The whole surface: the picture in its 4:3 middle, black around it. The
  // black is drawn once on the same surface, until forgetSurface.
  void drawWhole(Look look, const RgbPicture& picture, const PixelSurface& surface);
  // The surface's pixels were lost or changed by others: all of it is drawn next time.
  void forgetSurface() { black_surface_ = {}; }
  // The picture scaled into rect of the surface (which must lie inside it).
  void draw(Look look, const RgbPicture& picture, const PixelSurface& surface,
            const PictureRect& rect);

 private:
  struct Row {
    int upper;                       // the upper of the two picture rows whose light it takes
    int upper_weight, lower_weight;  // their light, 128 for a row's whole light
  };

  void drawSharp(const RgbPicture& picture, const PixelSurface& surface, const PictureRect& rect);
  void drawVga(const RgbPicture& picture, const PixelSurface& surface, const PictureRect& rect);
  void layOut(const RgbPicture& picture, const PictureRect& rect);
  void widenRow(const RgbPicture& picture, int row);
  // Lights the changed rows from next_row_to_light_ to last, in order (a
  // row like the one above it takes that one's light).
  void lightRowsUpTo(const RgbPicture& picture, int last);

  LookInstructions instructions_;
  PixelSurface black_surface_;  // the surface whose black around the picture stands drawn

  // What layOut worked out, for this picture size and rect size.
  int picture_width_ = 0, picture_height_ = 0;
  int rect_width_ = 0, rect_height_ = 0;
  std::vector<int> sharp_columns_;
  // For each window column: the picture column left of its middle, and how
  // much it takes of the one right of it (0 to 256).
  std::vector<std::int32_t> lefts_;
  std::vector<std::uint32_t> right_shares_;
  std::vector<std::int32_t> picks_;  // when no column blends: the pixel each takes
  // The columns by eights: the first pixel of each eight, the eight's own
  // pixels from there, a share for each byte.
  std::vector<std::int32_t> eight_bases_, eight_offsets_;
  std::vector<std::uint16_t> eight_shares_;
  std::vector<Row> rows_;
  std::vector<float> glow_weights_;  // from reach pixels left to reach pixels right
  // Each picture row as the tube lights it, widened to the rect's width
  // (0x00RRGGBB), and the picture row it was made from.
  std::vector<std::uint32_t> lit_rows_;
  std::vector<std::uint32_t> drawn_rows_;
  std::vector<bool> row_known_;
  std::vector<bool> rows_to_light_;  // in this frame: the rows that changed
  int next_row_to_light_ = 0;
  // The light of a row at the picture's width, one channel after another.
  std::vector<float> emitted_;
  std::vector<std::uint8_t> levels_;
  std::vector<std::uint32_t> glowing_;
};

}  // namespace duvo
