// The terminal host: the machine in a text terminal of at least 80x25.
// Text cells stay text, so a user can read and copy them; the pixels around
// them become block and line symbols; keys arrive as the terminal sends
// them. The terminal is given back on every way out, signals included.
// Curses drives the terminal and chafa picks the symbols; the speaker plays
// on the sound card through sound_card.cpp, or rings the terminal's bell
// where there is no card.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/hosts.h"
#include "platform/hosts/key_names.h"
#include "platform/hosts/local_time.h"
#include "platform/hosts/rgb_frame.h"
#include "platform/hosts/sound_card.h"
#include "platform/hosts/speaker_record.h"
#include "platform/hosts/square_wave.h"
#include "platform/hosts/wav_writer.h"
#include "platform/internal/fonts.h"
#include "platform/internal/screen.h"

// Last, and without the macros that would shadow ordinary names.
#define NCURSES_NOMACROS
#include <chafa.h>
#include <curses.h>

namespace duvo {
namespace {

// Cells are stored row by row on this grid, 2000 of them: cell (row, column) is at row * 80 +
// column.
constexpr int kColumns = 80;
constexpr int kRows = 25;
// Pixels handed to the symbol renderer for each terminal cell.
constexpr int kCellPixels = 8;
// How long curses waits after an ESC byte for the rest of a key's sequence before it reports the
// Esc key itself.
constexpr int kEscapeDelayMilliseconds = 25;

// ---------------------------------------------------------------------------
// Colours

enum class ColourDepth { Sixteen, Indexed256, Direct };

// 0..255: an indexed colour of the terminal; kDirect | 0xRRGGBB: exact.
using TerminalColour = std::uint32_t;
// Bit 24 lies just above the 24 bits of RRGGBB, so exact black (0x1000000) stays distinct from the
// indexed colour 0.
constexpr TerminalColour kDirect = 0x1000000;
// Differs from every index and from every kDirect colour (at most 0x1FFFFFF), so the first cell
// compared with it sends its colours. It must not reach AppendColour, which would take it for an
// exact colour.
constexpr TerminalColour kUnknownColour = 0xFFFFFFFF;

// The standard attribute colours, for finding the nearest one.
constexpr std::array<std::uint32_t, 16> kAttributeRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// Where each attribute colour sits among the terminal's 16, which count red
// before blue.
constexpr std::array<std::uint8_t, 16> kAttributeToTerminal = {0, 4,  2,  6,  1, 5,  3,  7,
                                                               8, 12, 10, 14, 9, 13, 11, 15};

// The mask keeps the top byte clear, since ForTerminal sets kDirect there.
std::uint32_t Rgb(const DacColor& colour) {
  return RgbOf(colour) & 0xFFFFFF;
}

// The sum of the squared differences of red, green and blue; no root is needed, as the results are
// only compared. 0xAA5500 against 0xAA0000 gives 85 * 85 = 7225.
int Distance(std::uint32_t a, std::uint32_t b) {
  int total = 0;
  for (int shift : {16, 8, 0}) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    total += d * d;
  }
  return total;
}

// The terminal's own colour nearest to rgb, from the 16 it shares with the
// attributes.
TerminalColour NearestOfSixteen(std::uint32_t rgb) {
  // On a tie the lower attribute wins, as only a smaller distance replaces the best. 0xAA5500
  // matches attribute 6 exactly, which is the terminal's colour 3.
  std::size_t best = 0;
  for (std::size_t i = 1; i < kAttributeRgb.size(); ++i) {
    if (Distance(rgb, kAttributeRgb[i]) < Distance(rgb, kAttributeRgb[best])) best = i;
  }
  return kAttributeToTerminal[best];
}

// A 256-colour terminal gets one of the 16 here too; indexes from 16 up can come only from the
// pens that SymbolRenderer reads from chafa.
TerminalColour ForTerminal(std::uint32_t rgb, ColourDepth depth) {
  return depth == ColourDepth::Direct ? kDirect | rgb : NearestOfSixteen(rgb);
}

// Needs curses to have been started by newterm, which loads the terminal description that tigetnum
// reads. COLORTERM goes first; a terminal without a number of colours counts as having 16.
ColourDepth DetectColourDepth() {
  const char* setting = std::getenv("COLORTERM");
  std::string_view colorterm = setting ? setting : "";
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::Direct;
  return tigetnum(const_cast<char*>("colors")) >= 256 ? ColourDepth::Indexed256
                                                      : ColourDepth::Sixteen;
}

// Appends the parameters alone: the caller writes the escape before them and the m after, so that
// both colours share one sequence. Colour 4 as background gives 44, 12 as foreground 94, 200 as
// foreground 38;5;200, and exact 0xFF8000 as foreground 38;2;255;128;0.
void AppendColour(std::string& out, TerminalColour colour, bool background) {
  if (colour & kDirect) {
    out += background ? "48;2;" : "38;2;";
    out += std::to_string((colour >> 16) & 0xFF) + ';' + std::to_string((colour >> 8) & 0xFF) +
           ';' + std::to_string(colour & 0xFF);
  } else if (colour < 8) {
    out += std::to_string((background ? 40 : 30) + static_cast<int>(colour));
  } else if (colour < 16) {
    out += std::to_string((background ? 100 : 90) + static_cast<int>(colour) - 8);
  } else {
    out += background ? "48;5;" : "38;5;";
    out += std::to_string(colour);
  }
}

// Six bits go into each following byte and the rest into the first: the full block U+2588 becomes
// E2 96 88.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// ---------------------------------------------------------------------------
// The frame: what the 80x25 terminal cells should show.

struct TerminalCell {
  // A real cell has a nonzero symbol, so one with 0 in shown_ compares unequal to it whatever its
  // colours.
  char32_t symbol = U' ';  // 0: unknown (forces the cell out)
  TerminalColour foreground = 7;
  TerminalColour background = 0;
  bool operator==(const TerminalCell&) const = default;
};

struct Frame {
  std::vector<TerminalCell> cells = std::vector<TerminalCell>(kColumns * kRows);
  // Empty when the cursor is hidden; the screen's own positions count from 1, these from 0.
  std::optional<std::pair<int, int>> cursor;  // 0-based row and column, when shown
};

// 0, space and 255 all look blank in code page 437, so such a cell gives way to the picture.
bool HoldsCharacter(std::uint8_t character) {
  return character != 0 && character != ' ' && character != 255;
}

// The text cell that terminal cell (row, column) shows, if it holds a
// character. Each text row goes to the terminal row that holds its middle;
// where two meet (mode 12 has 30 rows in 25) the one with a character there
// wins, the larger overlap first.
const TextCell* TextCellFor(const Screen& screen, int row, int column) {
  // With 40 columns two terminal columns share a text column: 6 and 7 both give 3. Columns and
  // rows count from 0 here, while screen.cell counts from 1.
  const int text_column = column * screen.columns / kColumns;
  // The text rows that touch this terminal row, found on a common scale where a text row is kRows
  // high and a terminal row screen.rows high. With 30 text rows, terminal row 2 covers 60 to 90
  // and so touches text rows 2 (50 to 75) and 3 (75 to 100).
  const int first = row * screen.rows / kRows;
  const int last = ((row + 1) * screen.rows - 1) / kRows;
  const TextCell* best = nullptr;
  int best_overlap = 0;
  for (int text_row = first; text_row <= last && text_row < screen.rows; ++text_row) {
    // Compares the terminal row that holds the text row's middle. Of 30 rows, row 3 has its middle
    // at 175 / 60, in terminal row 2, and row 4 at 225 / 60, in terminal row 3, so no text row is
    // shown twice.
    if ((2 * text_row + 1) * kRows / (2 * screen.rows) != row) continue;
    const int overlap = std::min((text_row + 1) * kRows, (row + 1) * screen.rows) -
                        std::max(text_row * kRows, row * screen.rows);
    const TextCell& cell = screen.cell(text_row + 1, text_column + 1);
    // The strict comparison keeps the upper row on a tie: text rows 2 and 3 of 30 both overlap
    // terminal row 2 by 15, so row 3 shows only if row 2 is blank there.
    if (HoldsCharacter(cell.character) && overlap > best_overlap) {
      best = &cell;
      best_overlap = overlap;
    }
  }
  // Null when no text row that belongs here holds a character.
  return best;
}

// Turns the screen's pixels into symbol cells with chafa.
class SymbolRenderer {
 public:
  SymbolRenderer() {
    symbols_ = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                               CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER));
    // show counts one column for each symbol; a wide one would shift the rest of its row.
    chafa_symbol_map_remove_by_tags(symbols_, CHAFA_SYMBOL_TAG_WIDE);
  }
  ~SymbolRenderer() {
    // Canvases are made on first use, so the modes that were never needed are still null.
    for (ChafaCanvas* canvas : canvases_) {
      if (canvas) chafa_canvas_unref(canvas);
    }
    chafa_symbol_map_unref(symbols_);
  }
  // The class owns plain references to chafa's objects, which a copy would release a second time.
  SymbolRenderer(const SymbolRenderer&) = delete;
  SymbolRenderer& operator=(const SymbolRenderer&) = delete;

  // Scales the picture into rgba_, compares it block by block with the one rendered before, and
  // runs only the changed blocks through chafa. Their results go into cells_, which keeps the
  // others from earlier calls.
  void render(const Screen& screen, ColourDepth depth, Frame& frame) {
    std::array<std::uint32_t, 256> rgb{};
    // The palette is applied before the blocks are compared, so a palette change alone marks the
    // cells that it recolours.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = Rgb(screen.palette[i]);
    Resample(screen, rgb);

    // The 256-colour picture keeps its colours where the terminal has them;
    // the 16-colour modes keep to the attribute colours.
    ChafaCanvasMode mode = CHAFA_CANVAS_MODE_TRUECOLOR;
    if (screen.mode == 13 && depth == ColourDepth::Indexed256) mode = CHAFA_CANVAS_MODE_INDEXED_240;
    if (screen.mode == 13 && depth == ColourDepth::Sixteen) mode = CHAFA_CANVAS_MODE_INDEXED_16;
    // Cells made in another mode or for another depth hold colours of the wrong kind; without a
    // picture to compare with, all of them are rendered again.
    if (mode != rendered_mode_ || depth != rendered_depth_) rendered_rgba_.clear();
    rendered_mode_ = mode;
    rendered_depth_ = depth;

    // Only the cells whose pixels changed are rendered again, a strip of
    // them at a time: each cell's symbol depends on its own pixels alone.
    std::vector<int> changed;
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
      if (rendered_rgba_.empty() || !SameBlock(cell)) changed.push_back(cell);
    }
    // Changed cells are packed side by side wherever they lie on the screen: 200 of them take
    // three strips, of 80, 80 and 40.
    for (std::size_t first = 0; first < changed.size(); first += kColumns) {
      const std::size_t count = std::min<std::size_t>(kColumns, changed.size() - first);
      // Overwrites what the strip before left in the slots that a short last strip does not fill.
      std::fill(strip_.begin(), strip_.end(), std::uint8_t{0xFF});
      for (std::size_t slot = 0; slot < count; ++slot) CopyBlock(changed[first + slot], slot);
      ChafaCanvas* canvas = Canvas(mode);
      chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, strip_.data(),
                                   kStripWidth, kCellPixels, kStripWidth * 4);
      for (std::size_t slot = 0; slot < count; ++slot) {
        TerminalCell& cell = cells_[static_cast<std::size_t>(changed[first + slot])];
        const gint x = static_cast<gint>(slot);
        gint foreground = 0, background = 0;
        // Exact colours, or the pens of the terminal's palette; -1 where the
        // symbol leaves a colour unused.
        if (mode == CHAFA_CANVAS_MODE_TRUECOLOR) {
          chafa_canvas_get_colors_at(canvas, x, 0, &foreground, &background);
        } else {
          chafa_canvas_get_raw_colors_at(canvas, x, 0, &foreground, &background);
        }
        // The order matters, because the second line relies on a foreground that is no longer
        // negative: (-1, 5) becomes (5, 5), (7, -1) becomes (7, 7), and (-1, -1) becomes (0, 0).
        if (foreground < 0) foreground = std::max(background, 0);
        if (background < 0) background = foreground;
        cell.symbol = chafa_canvas_get_char_at(canvas, x, 0);
        // A true-colour canvas yields RRGGBB, which ForTerminal may still reduce to one of the 16;
        // the indexed canvases yield the terminal's own colour numbers, which need no conversion.
        if (mode == CHAFA_CANVAS_MODE_TRUECOLOR) {
          cell.foreground = ForTerminal(static_cast<std::uint32_t>(foreground), depth);
          cell.background = ForTerminal(static_cast<std::uint32_t>(background), depth);
        } else {
          cell.foreground = static_cast<TerminalColour>(std::clamp(foreground, 0, 255));
          cell.background = static_cast<TerminalColour>(std::clamp(background, 0, 255));
        }
      }
    }
    // The new picture becomes the one to compare with, and the old buffer is filled anew by the
    // next Resample.
    rendered_rgba_.swap(rgba_);
    // A copy, since the next call reuses the cells that have not changed.
    frame.cells = cells_;
  }

 private:
  // Scales the picture to 8x8 pixels a cell. Where several pixels fall on
  // one, a pixel off the background wins, so that thin lines survive.
  void Resample(const Screen& screen, const std::array<std::uint32_t, 256>& rgb) {
    // The target is 640x200 pixels whatever the mode; each target pixel looks at the source
    // rectangle from (x0, y0) up to but not including (x1, y1).
    const int width = kColumns * kCellPixels, height = kRows * kCellPixels;
    rgba_.resize(static_cast<std::size_t>(width * height * 4));
    // Without a full set of pixels the whole picture takes the palette's colour 0.
    const bool has_pixels =
        screen.width > 0 && screen.height > 0 &&
        screen.pixels.size() >= static_cast<std::size_t>(screen.width * screen.height);
    std::uint8_t* out = rgba_.data();
    for (int y = 0; y < height; ++y) {
      const int y0 = y * screen.height / height;
      const int y1 = std::max(y0 + 1, (y + 1) * screen.height / height);
      for (int x = 0; x < width; ++x) {
        const int x0 = x * screen.width / width;
        const int x1 = std::max(x0 + 1, (x + 1) * screen.width / width);
        std::uint8_t index = 0;
        // Index 0 counts as the background; the search ends at the first other index, row by row
        // from the top left.
        for (int sy = y0; has_pixels && sy < y1 && index == 0; ++sy) {
          for (int sx = x0; sx < x1 && index == 0; ++sx) index = screen.pixel(sx, sy);
        }
        const std::uint32_t colour = rgb[index];
        *out++ = static_cast<std::uint8_t>(colour >> 16);
        *out++ = static_cast<std::uint8_t>(colour >> 8);
        *out++ = static_cast<std::uint8_t>(colour);
        *out++ = 0xFF;
      }
    }
  }

  static constexpr int kImageWidth = kColumns * kCellPixels;
  static constexpr int kStripWidth = kColumns * kCellPixels;

  std::size_t BlockOffset(int cell, int line) const {
    const int x = cell % kColumns * kCellPixels, y = cell / kColumns * kCellPixels + line;
    return static_cast<std::size_t>((y * kImageWidth + x) * 4);
  }

  // Both pictures must have the same size, so render asks only when rendered_rgba_ is not empty.
  bool SameBlock(int cell) const {
    for (int line = 0; line < kCellPixels; ++line) {
      const std::size_t offset = BlockOffset(cell, line);
      if (std::memcmp(rgba_.data() + offset, rendered_rgba_.data() + offset, kCellPixels * 4) !=
          0) {
        return false;
      }
    }
    return true;
  }

  // The block moves from its place in the picture to a slot in the strip, whose lines are 640
  // pixels long as well.
  void CopyBlock(int cell, std::size_t slot) {
    for (int line = 0; line < kCellPixels; ++line) {
      std::memcpy(
          strip_.data() + (static_cast<std::size_t>(line * kStripWidth) + slot * kCellPixels) * 4,
          rgba_.data() + BlockOffset(cell, line), kCellPixels * 4);
    }
  }

  // One canvas for each mode, made at its first use and kept: it is one row of 80 cells, the size
  // of a strip.
  ChafaCanvas* Canvas(ChafaCanvasMode mode) {
    ChafaCanvas*& canvas = canvases_[static_cast<std::size_t>(mode)];
    if (!canvas) {
      ChafaCanvasConfig* config = chafa_canvas_config_new();
      chafa_canvas_config_set_geometry(config, kColumns, 1);
      chafa_canvas_config_set_cell_geometry(config, kCellPixels, kCellPixels);
      chafa_canvas_config_set_canvas_mode(config, mode);
      chafa_canvas_config_set_symbol_map(config, symbols_);
      // Dithering would let a block's look depend on its slot or its neighbours in the strip, and
      // rendering only the changed cells relies on neither having a say.
      chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
      chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
      chafa_canvas_config_set_color_space(config, CHAFA_COLOR_SPACE_RGB);
      chafa_canvas_config_set_work_factor(config, 1.0f);
      canvas = chafa_canvas_new(config);
      chafa_canvas_config_unref(config);
    }
    return canvas;
  }

  ChafaSymbolMap* symbols_ = nullptr;
  std::array<ChafaCanvas*, CHAFA_CANVAS_MODE_MAX> canvases_{};
  std::vector<std::uint8_t> rgba_;
  std::vector<std::uint8_t> strip_ = std::vector<std::uint8_t>(kStripWidth * kCellPixels * 4);
  // What was rendered last, and how.
  std::vector<std::uint8_t> rendered_rgba_;
  // Not a mode that render can choose, so the first call always counts as a change.
  ChafaCanvasMode rendered_mode_ = CHAFA_CANVAS_MODE_MAX;
  ColourDepth rendered_depth_ = ColourDepth::Sixteen;
  std::vector<TerminalCell> cells_ = std::vector<TerminalCell>(kColumns * kRows);
};

// Lays the text over what the frame already holds. In the graphics modes a cell without a
// character is left alone, so the rendered picture shows there.
void ComposeText(const Screen& screen, ColourDepth depth, Frame& frame) {
  const bool text_mode = screen.mode == 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      TerminalCell& out = frame.cells[static_cast<std::size_t>(row * kColumns + column)];
      const TextCell* cell = TextCellFor(screen, row, column);
      if (text_mode && !cell) cell = &screen.cell(row + 1, column + 1);
      if (!cell) continue;
      const std::uint32_t foreground = Rgb(screen.palette[cell->foreground]);
      const std::uint32_t background = Rgb(screen.palette[cell->background]);
      // A character in its own background colour is not shown at all.
      if (foreground == background && !text_mode) continue;
      // A 40-column cell takes two terminal columns: its character, then blank.
      const bool first_half = (column * screen.columns) % kColumns < screen.columns;
      // With 40 columns, terminal column 6 gives 240 % 80 = 0 and is a first half, while column 7
      // gives 40 and is a second; with 80 columns the remainder is always 0 and every column is a
      // first half.
      const bool shown = first_half && HoldsCharacter(cell->character) && foreground != background;
      out.symbol = shown ? Cp437ToUnicode(cell->character) : U' ';
      out.foreground = ForTerminal(foreground, depth);
      out.background = ForTerminal(background, depth);
    }
  }
  // A cursor hidden or outside the grid leaves frame.cursor empty, which makes show hide the
  // terminal's.
  if (text_mode && screen.cursor_visible && screen.cursor_row >= 1 && screen.cursor_row <= kRows &&
      screen.cursor_column >= 1 && screen.cursor_column <= kColumns) {
    frame.cursor = std::pair(screen.cursor_row - 1, screen.cursor_column - 1);
  }
}

// ---------------------------------------------------------------------------
// Keys

struct TerminalKey {
  // As wget_wch gives it together with KEY_CODE_YES.
  int curses_key;
  std::string_view name;
};

const std::array<TerminalKey, 24> kTerminalKeys = {{
    {KEY_UP, "Up"},          {KEY_DOWN, "Down"},   {KEY_LEFT, "Left"},
    {KEY_RIGHT, "Right"},    {KEY_HOME, "Home"},   {KEY_END, "End"},
    {KEY_IC, "Insert"},      {KEY_DC, "Delete"},   {KEY_PPAGE, "PageUp"},
    {KEY_NPAGE, "PageDown"}, {KEY_ENTER, "Enter"}, {KEY_BACKSPACE, "Backspace"},
    {KEY_F(1), "F1"},        {KEY_F(2), "F2"},     {KEY_F(3), "F3"},
    {KEY_F(4), "F4"},        {KEY_F(5), "F5"},     {KEY_F(6), "F6"},
    {KEY_F(7), "F7"},        {KEY_F(8), "F8"},     {KEY_F(9), "F9"},
    {KEY_F(10), "F10"},      {KEY_F(11), "F11"},   {KEY_F(12), "F12"},
}};

// The status has to be asked first, because curses' key codes overlap with characters: 259 is
// KEY_UP as a key code but U+0103 as a character. Nothing is returned for a key that the machine
// has no equivalent for.
std::optional<InputEvent> TranslateKey(int status, wint_t code) {
  if (status == KEY_CODE_YES) {
    for (const TerminalKey& key : kTerminalKeys) {
      if (key.curses_key == static_cast<int>(code)) return KeyNamed(key.name);
    }
    return std::nullopt;
  }
  switch (code) {
    case '\r':
    case '\n':
      return KeyNamed("Enter");
    case 8:
    case 127:
      return KeyNamed("Backspace");
    case '\t':
      return KeyNamed("Tab");
    case 27:
      return KeyNamed("Esc");
    default:
      break;
  }
  // Below 0x80 the code is passed on as it is, so the remaining control characters, such as 1 for
  // Ctrl with A, arrive as characters.
  if (code < 0x80) return KeyForCharacter(static_cast<std::uint8_t>(code));
  // Other characters must exist in code page 437; the rest are dropped.
  if (auto character = UnicodeToCp437(static_cast<char32_t>(code))) {
    return KeyForCharacter(*character);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Giving the terminal back, also from a signal handler: the saved terminal
// modes and the sequences that leave the program's screen, made beforehand.

termios g_saved_modes{};
// A fixed array, made ready in advance, because a signal handler must not allocate memory.
std::array<char, 256> g_restore_sequence{};
std::size_t g_restore_length = 0;
// Set while the program's screen is up; it decides whether an ending signal or giveBack has
// anything to restore.
volatile sig_atomic_t g_terminal_taken = 0;
volatile sig_atomic_t g_resize_pending = 0;
// Set after a stop and continue, and by takeSignals after a resize: the whole frame must be drawn
// again.
volatile sig_atomic_t g_redraw_pending = 0;

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Goes on after partial writes and interruptions. It calls nothing but write, so the signal
// handler can use it too.
void WriteAll(int descriptor, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t count = write(descriptor, data, length);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // the terminal is gone; nothing more to show
    data += count;
    length -= static_cast<std::size_t>(count);
  }
}

void OnEndingSignal(int signal_number) {
  if (g_terminal_taken) {
    WriteAll(STDOUT_FILENO, g_restore_sequence.data(), g_restore_length);
    // TCSADRAIN lets the restore sequence above go out before the modes change.
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_modes);
    g_terminal_taken = 0;
  }
  // Ends the process as the signal would have: the shell sees 128 + signal.
  signal(signal_number, SIG_DFL);
  // The signal is blocked while its own handler runs, so this one is delivered when the handler
  // returns and then takes the default action.
  raise(signal_number);
}

// The handlers only leave a note: drawing and curses calls are not possible inside a signal
// handler, so takeSignals does the work later.
void OnResize(int) {
  g_resize_pending = 1;
}
void OnContinue(int) {
  g_redraw_pending = 1;
}

// A terminfo string without its padding ("$<5>"), which only slow terminals need.
std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // tigetstr tells an absent capability by null and a name that is no string capability by -1;
  // neither may be read as text.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string text;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        // The loop's own step then passes the closing bracket: "ab$<5>c" becomes "abc". Without a
        // closing bracket the text is kept as it is.
        p = close;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

void InstallHandler(int signal_number, void (*handler)(int)) {
  // The flags stay zero, so without SA_RESTART a write can be interrupted by a signal; WriteAll
  // then tries again.
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// ---------------------------------------------------------------------------

class TerminalHost final : public Host {
 public:
  explicit TerminalHost(const WindowOptions& options)
      : options_(options), sound_card_([this] { return now(); }) {}
  // The order counts: the terminal is given back while curses still has its screen, and the pad
  // goes before the screen. The handlers are removed before the mask is put back, so a resize
  // still pending meets the default action.
  ~TerminalHost() override {
    giveBack();
    if (input_) delwin(input_);
    if (screen_) delscreen(screen_);
    for (int signal_number : kEndingSignals) signal(signal_number, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
    sigprocmask(SIG_SETMASK, &normal_mask_, nullptr);
  }
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes the terminal over; false when it cannot be driven.
  bool take() {
    // Before curses starts, since it decodes typed characters by this locale; number formats are
    // left untouched.
    setlocale(LC_CTYPE, "");
    // Read before curses changes them: these are the modes that every way out restores.
    if (tcgetattr(STDIN_FILENO, &g_saved_modes) != 0) return false;

    // Ours before curses and the sound card start, so that they leave these
    // signals to us.
    for (int signal_number : kEndingSignals) InstallHandler(signal_number, OnEndingSignal);
    InstallHandler(SIGWINCH, OnResize);
    InstallHandler(SIGCONT, OnContinue);
    // Resizes are taken only while waiting, so that none slips by unseen.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGWINCH);
    sigaddset(&blocked, SIGCONT);
    sigprocmask(SIG_BLOCK, &blocked, &normal_mask_);
    // ppoll puts this mask in place for the wait alone, in one step with starting it. A signal
    // that comes between takeSignals and the wait stays pending and then interrupts ppoll, rather
    // than being noticed only after the timeout.
    wait_mask_ = normal_mask_;
    sigdelset(&wait_mask_, SIGWINCH);
    sigdelset(&wait_mask_, SIGCONT);

    if (!options_.mute) {
      has_sound_card_ =
          sound_card_.open({.hide_library_errors = true, .leave_signals_alone = true});
    }

    // Unlike initscr, newterm returns null on a terminal it cannot drive instead of ending the
    // program.
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) return false;
    set_term(screen_);
    // Keys arrive without waiting for Enter, are not echoed, and a carriage return is not turned
    // into a newline; Ctrl with C still sends its signal.
    cbreak();
    noecho();
    nonl();
    set_escdelay(kEscapeDelayMilliseconds);
    curs_set(0);
    // Keys are read from a pad, which reading never redraws: the frame is ours.
    input_ = newpad(1, 1);
    // Has curses turn the escape sequences of special keys into the codes that kTerminalKeys
    // lists.
    keypad(input_, TRUE);
    // Reading returns ERR at once when no key waits; all waiting is done in block, where signals
    // are let in.
    nodelay(input_, TRUE);
    depth_ = DetectColourDepth();
    show_cursor_ = Capability("cnorm");
    hide_cursor_ = Capability("civis");

    const std::string restore = "\x1b[0m" + show_cursor_ + Capability("rmkx") + Capability("rmcup");
    // What does not fit is cut off rather than written past the array.
    g_restore_length = std::min(restore.size(), g_restore_sequence.size());
    std::memcpy(g_restore_sequence.data(), restore.data(), g_restore_length);
    // Only after the sequence is complete, since from here on an ending signal writes it out.
    g_terminal_taken = 1;
    // Curses puts out its own screen setup and empty screen now, so that it does not later wipe
    // what show writes past it.
    refresh();
    readSize();
    return true;
  }

  // An unchanged generation and mode return early, so a caller must change one of them for new
  // contents to appear. Otherwise a new frame is built, the picture first and the text over it,
  // and show sends the differences.
  void present(const Screen& screen) override {
    if (has_frame_ && screen.generation == presented_generation_ &&
        screen.mode == presented_mode_) {
      return;
    }
    presented_generation_ = screen.generation;
    presented_mode_ = screen.mode;
    Frame frame;
    if (screen.mode != 0) renderer_.render(screen, depth_, frame);
    ComposeText(screen, depth_, frame);
    frame_ = std::move(frame);
    has_frame_ = true;
    show(false);
  }

  // Each round handles signals and due bells, then reads a key, and only then looks at the
  // deadline, so a key already typed is returned even when the time is up. Nothing is returned at
  // the deadline, and Close when the terminal is gone.
  std::optional<InputEvent> waitForInput(double deadline_seconds) override {
    for (;;) {
      takeSignals();
      ringDueBells();
      if (has_sound_card_) sound_card_.pauseWhenIdle(now());
      wint_t code = 0;
      const int status = wget_wch(input_, &code);
      if (status != ERR) {
        if (auto event = TranslateKey(status, code)) return event;
        // A key without a translation is dropped and the next one read at once, without a wait.
        continue;
      }
      const double now_seconds = now();
      if (now_seconds >= deadline_seconds) return std::nullopt;
      // Wakes for whichever comes first, the caller's deadline or the next bell; the loop then
      // decides what is due.
      double until = std::min(deadline_seconds, nextBellSeconds());
      if (has_sound_card_) until = std::min(until, sound_card_.idleSeconds());
      if (!block(until - now_seconds)) return InputEvent{InputEvent::Kind::Close, 0, 0};
    }
  }

  // Seconds since the host was made, less the time spent in waitForRoom: after 100 seconds, 30 of
  // them too small, it gives 70. Deadlines, bells and the sound card all use this clock.
  double now() override {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    return elapsed.count() - paused_seconds_.load();
  }

  void speaker(const std::vector<Tone>& timeline) override {
    const double now_seconds = now();
    record_.replace(timeline, now_seconds);
    // The whole record is kept only when it will be written to a file at the end; otherwise two
    // seconds of the past are enough.
    if (options_.record_audio_path.empty()) record_.forgetBefore(now_seconds - 2);
    if (options_.mute) return;
    if (has_sound_card_) {
      sound_card_.play(record_.tones());
      return;
    }
    // No sound card: the bell tones ring the terminal's bell, the rest is silent.
    pending_bells_.clear();
    for (const Tone& tone : timeline) {
      // A timeline may repeat tones from an earlier call; the start of the last bell rung keeps
      // them from ringing again.
      if (tone.bell && tone.start_seconds > last_bell_seconds_) {
        pending_bells_.push_back(tone.start_seconds);
      }
    }
    ringDueBells();
  }

  LocalTime wallClock() override { return RealLocalTime(); }

  std::optional<int> runProgram(const std::vector<std::string>& arguments) override {
    // The outside program gets the terminal as it was, and the signals as usual.
    leaveScreen();
    sigset_t held;
    // A child process inherits the signal mask, so the host's blocked signals must be let through
    // before it starts.
    sigprocmask(SIG_SETMASK, &normal_mask_, &held);
    std::optional<int> status = Host::runProgram(arguments);
    sigprocmask(SIG_SETMASK, &held, nullptr);
    // Back: what was typed meanwhile is dropped, and the frame drawn again.
    g_terminal_taken = 1;
    // After endwin, refresh brings back curses' terminal modes and its screen.
    refresh();
    flushinp();
    // The terminal may have been resized while the other program had it.
    readSize();
    // Nothing on the screen can be relied on now, so every cell is sent.
    if (has_frame_) show(true);
    return status;
  }

  void finish(int exit_status, const std::string& error_text) override {
    (void)exit_status;
    // First of all, so that the messages below land on the user's ordinary screen and do not
    // vanish with the program's.
    giveBack();
    if (!error_text.empty()) {
      std::string text = error_text;
      if (text.back() != '\n') text += '\n';
      WriteAll(STDERR_FILENO, text.data(), text.size());
    }
    if (!options_.record_audio_path.empty()) {
      const double end = now();
      // A recording that cannot be written is reported on standard error and does not keep the
      // program from ending.
      try {
        WriteWav(options_.record_audio_path, record_.playedUntil(end), end, kSampleRate);
      } catch (const std::exception& failure) {
        const std::string text = std::string("duvo: ") + failure.what() + "\n";
        WriteAll(STDERR_FILENO, text.data(), text.size());
      }
    }
  }

 private:
  void giveBack() {
    // finish and the destructor both come here; the second call finds the flag cleared and does
    // nothing.
    if (!g_terminal_taken) return;
    leaveScreen();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_modes);
  }

  void leaveScreen() {
    const std::string reset = "\x1b[0m" + show_cursor_;
    // Curses knows nothing of the colours and cursor state that show sent directly, so they are
    // reset by hand before endwin.
    WriteAll(STDOUT_FILENO, reset.data(), reset.size());
    endwin();
    // Cleared last: a signal before this point restores the terminal a second time, rather than
    // leaving it half restored.
    g_terminal_taken = 0;
    cursor_shown_.reset();
  }

  void readSize() {
    winsize size{};
    // When the size cannot be read or is zero, the last known one stays, at first 80x25.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      rows_ = size.ws_row;
      columns_ = size.ws_col;
      // Curses has to be told, as our own handler takes the resize signal in its place.
      resize_term(rows_, columns_);
    }
  }

  bool tooSmall() const { return rows_ < kRows || columns_ < kColumns; }

  void takeSignals() {
    if (g_resize_pending) {
      g_resize_pending = 0;
      readSize();
      // A resize goes through the same redraw as a continue, so both together draw the frame just
      // once.
      g_redraw_pending = 1;
    }
    if (g_redraw_pending) {
      g_redraw_pending = 0;
      if (has_frame_) show(true);
    }
  }

  // Waits up to `seconds` for input or a signal. False when the terminal is gone.
  bool block(double seconds) {
    timespec timeout{};
    timespec* timeout_pointer = nullptr;
    // An infinite wait leaves the timeout pointer null, which makes ppoll wait without limit.
    if (std::isfinite(seconds)) {
      // A moment already past becomes no wait at all, and a day at most keeps the conversion to
      // whole seconds in range; waitForInput simply loops after an early return.
      seconds = std::clamp(seconds, 0.0, 86400.0);
      timeout.tv_sec = static_cast<time_t>(seconds);
      // The fraction that remains: 1.25 seconds become 1 second and 250000000 nanoseconds.
      timeout.tv_nsec = static_cast<long>((seconds - static_cast<double>(timeout.tv_sec)) * 1e9);
      timeout_pointer = &timeout;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int count = ppoll(&input, 1, timeout_pointer, &wait_mask_);
    // A hang-up with input still to read does not count yet, so the last keys get through. A wait
    // that a signal interrupts returns -1 and counts as not gone.
    const bool gone = count > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
                      (input.revents & POLLIN) == 0;
    return !gone;
  }

  // Shows the frame: what changed since the last time, or all of it.
  void show(bool everything) {
    if (tooSmall()) {
      waitForRoom();
      // The request to enlarge has overwritten the frame.
      everything = true;
    }
    std::string out;
    // Clearing resets every memory of the terminal's state: the cells to symbol 0, the colours to
    // unknown and the cursor to unset, so that each is sent again.
    if (everything || shown_.empty()) {
      out += "\x1b[0m\x1b[2J";
      shown_.assign(frame_.cells.size(), TerminalCell{0, 0, 0});
      foreground_ = background_ = kUnknownColour;
      cursor_shown_.reset();
    }
    // Where the terminal's cursor stands after the last cell written; -1 means not known, which
    // forces a move.
    int cursor_row = -1, cursor_column = -1;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const std::size_t i = static_cast<std::size_t>(row * kColumns + column);
        const TerminalCell& cell = frame_.cells[i];
        if (cell == shown_[i]) continue;
        // A run of changed neighbours needs one move only, as each symbol takes the cursor to the
        // next column.
        if (row != cursor_row || column != cursor_column) {
          out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
        }
        // Colours stay in force between cells and between calls, so they are sent only when one
        // differs: colour 7 on 4 gives 37;44.
        if (cell.foreground != foreground_ || cell.background != background_) {
          out += "\x1b[";
          AppendColour(out, cell.foreground, false);
          out += ';';
          AppendColour(out, cell.background, true);
          out += 'm';
          foreground_ = cell.foreground;
          background_ = cell.background;
        }
        AppendUtf8(out, cell.symbol);
        shown_[i] = cell;
        cursor_row = row;
        // After the last column the terminal's cursor position is its own.
        cursor_column = column + 1 < kColumns ? column + 1 : -1;
      }
    }
    const bool cursor_wanted = frame_.cursor.has_value();
    // Writing cells has moved the cursor, so its place is sent each time, even if it is the same
    // as before.
    if (cursor_wanted) {
      out += "\x1b[" + std::to_string(frame_.cursor->first + 1) + ';' +
             std::to_string(frame_.cursor->second + 1) + 'H';
    }
    // An unset cursor_shown_ differs from both true and false, so the first frame after a clear
    // always sends the cursor's state.
    if (cursor_shown_ != cursor_wanted) {
      out += cursor_wanted ? show_cursor_ : hide_cursor_;
      cursor_shown_ = cursor_wanted;
    }
    WriteAll(STDOUT_FILENO, out.data(), out.size());
  }

  // A terminal too small for the screen asks to be enlarged; the machine's
  // clock stands still meanwhile, as if the program were paused.
  void waitForRoom() {
    const auto paused_at = std::chrono::steady_clock::now();
    while (tooSmall()) {
      std::string request = "Please enlarge the terminal to 80x25 (it is " +
                            std::to_string(columns_) + "x" + std::to_string(rows_) + ")";
      // Cut to the width of the terminal, so that the request stays on one line.
      request.resize(std::min<std::size_t>(request.size(), static_cast<std::size_t>(columns_)));
      const std::string out = "\x1b[0m\x1b[2J\x1b[H" + request;
      WriteAll(STDOUT_FILENO, out.data(), out.size());
      block(std::numeric_limits<double>::infinity());
      wint_t code = 0;
      // Keys typed meanwhile are thrown away: left unread they would end each wait at once, and
      // would later reach the machine.
      while (wget_wch(input_, &code) != ERR) {
      }
      // No redraw is owed, since each round writes the request anew and show draws everything
      // afterwards.
      g_redraw_pending = 0;
      if (g_resize_pending) {
        g_resize_pending = 0;
        readSize();
      }
    }
    const std::chrono::duration<double> paused = std::chrono::steady_clock::now() - paused_at;
    // Taken off in now(), so deadlines and tones keep their distance from the present.
    paused_seconds_ = paused_seconds_.load() + paused.count();
  }

  double nextBellSeconds() const {
    // Infinity when no bell waits, which leaves the caller's own deadline as the earlier one.
    double next = std::numeric_limits<double>::infinity();
    for (double start : pending_bells_) next = std::min(next, start);
    return next;
  }

  void ringDueBells() {
    if (pending_bells_.empty()) return;
    const double now_seconds = now();
    bool ring = false;
    // All bells that are due are removed together and ring once; the latest start is remembered
    // for speaker to compare with.
    std::erase_if(pending_bells_, [&](double start) {
      if (start > now_seconds) return false;
      last_bell_seconds_ = std::max(last_bell_seconds_, start);
      ring = true;
      return true;
    });
    if (ring) beep();
  }

  const WindowOptions options_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // Atomic, because the sound card is given now() as its clock and may call it from another
  // thread.
  std::atomic<double> paused_seconds_ = 0;

  SCREEN* screen_ = nullptr;
  WINDOW* input_ = nullptr;
  sigset_t normal_mask_{}, wait_mask_{};
  ColourDepth depth_ = ColourDepth::Sixteen;
  std::string show_cursor_, hide_cursor_;
  int rows_ = kRows, columns_ = kColumns;

  SymbolRenderer renderer_;
  Frame frame_;
  bool has_frame_ = false;
  std::uint64_t presented_generation_ = 0;
  int presented_mode_ = -1;
  // What the terminal is known to show, cell by cell; empty until the first frame is drawn.
  std::vector<TerminalCell> shown_;
  TerminalColour foreground_ = kUnknownColour, background_ = kUnknownColour;
  std::optional<bool> cursor_shown_;

  SpeakerRecord record_;
  SoundCard sound_card_;
  bool has_sound_card_ = false;
  std::vector<double> pending_bells_;
  // Earlier than any tone, so the first bell rings whatever its start.
  double last_bell_seconds_ = -std::numeric_limits<double>::infinity();
};

}  // namespace

std::unique_ptr<Host> MakeTerminalHost(const WindowOptions& options) {
  // Both are needed: keys and modes go through standard input, the picture and the size through
  // standard output.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  auto host = std::make_unique<TerminalHost>(options);
  // The destructor of the half-started host then removes the handlers and whatever curses has
  // already set up.
  if (!host->take()) return nullptr;
  return host;
}

}  // namespace duvo
