// Line input: the prompt, an editable line of up to 255 characters echoed at
// the cursor, and the parse that may ask for the line again.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/internal/input_parse.h"
#include "platform/internal/keyboard.h"
#include "platform/internal/screen.h"
#include "platform/internal/screen_changes.h"
#include "platform/internal/waiting.h"

namespace duvo {
namespace {

constexpr std::size_t kMaxLineLength = 255;

struct Position {
  int row, column;
};

// Shows the hosts a cursor while a line is edited, however the edit ends.
class CursorShown {
 public:
  CursorShown() { Show(true); }
  ~CursorShown() { Show(false); }
  CursorShown(const CursorShown&) = delete;
  CursorShown& operator=(const CursorShown&) = delete;

 private:
  static void Show(bool visible) {
    MutableScreen().cursor_visible = visible;
    ScreenChanged();
  }
};

// The line being typed and where it stands on the screen. The line wraps at
// the last column; when it grows past the window's last row the window
// scrolls, and the line's start moves up with it.
class LineEditor {
 public:
  LineEditor()
      : start_{CurrentScreen().cursor_row, CurrentScreen().cursor_column},
        columns_(CurrentScreen().columns) {}

  // Takes one keystroke; true when it was Enter.
  bool Edit(Keystroke key) {
    if (key.character == '\r') {
      MoveTo(line_.size());
      WriteText("", End::Newline);
      return true;
    }
    if (key.character == 0) {
      EditExtended(key.scan_code);
    } else if (key.character == '\b') {
      if (cursor_ > 0) {
        line_.erase(--cursor_, 1);
        Redraw(cursor_);
      }
    } else if (key.character == 27) {
      line_.clear();
      cursor_ = 0;
      Redraw(0);
    } else if ((key.character >= ' ' && key.character != 127) || key.character == '\t') {
      if (line_.size() < kMaxLineLength) {
        line_.insert(cursor_++, 1, static_cast<char>(key.character));
        Redraw(cursor_ - 1);
      }
    }
    return false;
  }

  const std::string& line() const { return line_; }

 private:
  void EditExtended(std::uint8_t scan_code) {
    switch (scan_code) {
      case kScanLeft:
        if (cursor_ > 0) MoveTo(--cursor_);
        break;
      case kScanRight:
        if (cursor_ < line_.size()) MoveTo(++cursor_);
        break;
      case kScanHome:
        MoveTo(cursor_ = 0);
        break;
      case kScanEnd:
        MoveTo(cursor_ = line_.size());
        break;
      case kScanDelete:
        if (cursor_ < line_.size()) {
          line_.erase(cursor_, 1);
          Redraw(cursor_);
        }
        break;
      default:
        break;  // keys a line has no use for
    }
  }

  // Where the cursor stands before the character at index. Past the line's
  // end, a row filled to its last column keeps the cursor pending there, as
  // any write does, so the row below is not taken before it is needed.
  Position At(std::size_t index) const {
    int offset = start_.column - 1 + static_cast<int>(index);
    if (index >= line_.size() && offset > 0 && offset % columns_ == 0) {
      return {start_.row + offset / columns_ - 1, columns_ + 1};
    }
    return {start_.row + offset / columns_, offset % columns_ + 1};
  }

  // Scrolls the window until the place of index lies inside it.
  void Reach(std::size_t index) {
    int window_rows = TextWindowRows();
    int beyond = At(index).row - window_rows;
    if (beyond <= 0) return;
    MoveCursor(window_rows, 1);
    for (int i = 0; i < beyond; ++i) WriteText("", End::Newline);
    start_.row -= beyond;
  }

  void MoveTo(std::size_t index) {
    Reach(index);
    Position place = At(index);
    if (place.column <= columns_) {
      MoveCursor(place.row, place.column);
      return;
    }
    // The pending place past the last column, where no MoveCursor goes.
    Screen& screen = MutableScreen();
    screen.cursor_row = place.row;
    screen.cursor_column = place.column;
    ScreenChanged();
  }

  // Rewrites the line from index on, blanking what a shorter line left over.
  void Redraw(std::size_t from) {
    std::string text = line_.substr(from);
    std::replace(text.begin(), text.end(), '\t', ' ');
    if (shown_ > line_.size()) text.append(shown_ - line_.size(), ' ');
    Reach(from + text.size());
    MoveTo(from);
    WriteText(text, End::None);
    shown_ = line_.size();
    MoveTo(cursor_);
  }

  Position start_;
  int columns_;
  std::string line_;
  std::size_t cursor_ = 0;
  std::size_t shown_ = 0;  // characters of the line on the screen
};

Keystroke NextKeystroke() {
  std::optional<Keystroke> key;
  while (!(key = TakeKeystroke())) WaitForEvent(kForever);
  return *key;
}

}  // namespace

std::string ReadLine(std::string_view prompt, bool question) {
  CursorShown cursor_shown;
  while (true) {
    WriteText(prompt, End::None);
    if (question) WriteText("? ", End::None);
    LineEditor editor;
    while (!editor.Edit(NextKeystroke())) {
    }
    if (std::optional<std::string> value = ParseInputLine(editor.line())) return *value;
    WriteText("Redo from start", End::Newline);
  }
}

}  // namespace duvo
