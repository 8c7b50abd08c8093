// The listing of the current folder: its path, the matching entries four to
// a row in 18-column cells, and the free bytes of its file system.
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/internal/pc_text.h"

namespace duvo {
namespace {

constexpr int kCellWidth = 18;
constexpr int kCellsPerRow = 4;
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kExtensionWidth = 4;  // the dot and three characters
constexpr std::string_view kDirectoryMark = "<DIR> ";
constexpr std::string_view kFileMark = "      ";

struct Entry {
  std::string name;  // as shown, in PC characters
  std::string name_on_disk;
  bool directory = false;
};

struct NameParts {
  std::string_view base, extension;
  bool has_dot = false;
};

NameParts SplitAtLastDot(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}, false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

// DOS wildcards within one part of a name: * any run, ? one character,
// letters compared without case.
bool MatchesWildcard(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (MatchesWildcard(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  if (text.empty()) return false;
  bool same = pattern.front() == '?' || std::tolower(static_cast<unsigned char>(pattern.front())) ==
                                            std::tolower(static_cast<unsigned char>(text.front()));
  return same && MatchesWildcard(pattern.substr(1), text.substr(1));
}

// The name part and the extension part match separately, so "*.*" takes
// names without a dot too, and "*.ROM" takes game.rom.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  NameParts wanted = SplitAtLastDot(pattern), actual = SplitAtLastDot(name);
  return MatchesWildcard(wanted.base, actual.base) &&
         MatchesWildcard(wanted.extension, actual.extension);
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// An 8.3 name fills one cell: name, dot and extension, mark. A longer name
// is written whole and takes as many cells as it needs.
std::string CellText(const Entry& entry) {
  NameParts parts = SplitAtLastDot(entry.name);
  bool short_name = !parts.base.empty() && parts.base.size() <= kNameWidth &&
                    parts.base.find('.') == std::string_view::npos &&
                    parts.extension.size() < kExtensionWidth;
  std::string_view mark = entry.directory ? kDirectoryMark : kFileMark;
  if (short_name) {
    const std::string extension =
        parts.has_dot ? std::string(".").append(parts.extension) : std::string();
    return Padded(parts.base, kNameWidth) + Padded(extension, kExtensionWidth) + std::string(mark);
  }
  std::size_t name_width = kCellWidth - mark.size();
  while (name_width < entry.name.size()) name_width += kCellWidth;
  return Padded(entry.name, name_width) + std::string(mark);
}

std::vector<Entry> MatchingEntries(const std::filesystem::path& folder, std::string_view pattern) {
  std::vector<Entry> entries;
  std::error_code error;
  std::filesystem::directory_iterator listing(folder, error);
  for (; !error && listing != std::filesystem::directory_iterator(); listing.increment(error)) {
    const std::string name_on_disk = listing->path().filename().string();
    const std::string name = NameOnScreen(name_on_disk);
    if (name.starts_with('.') || !MatchesPattern(pattern, name)) continue;
    std::error_code kind_error;
    entries.push_back({name, name_on_disk, listing->is_directory(kind_error)});
  }
  if (error) throw RuntimeError("Path not found");
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name_on_disk < b.name_on_disk; });
  return entries;
}

double FreeBytes(const std::filesystem::path& folder) {
  struct statvfs file_system {};
  if (statvfs(folder.c_str(), &file_system) != 0) throw RuntimeError("Path not found");
  return static_cast<double>(file_system.f_bavail) * static_cast<double>(file_system.f_frsize);
}

}  // namespace

void ListDirectory(std::string_view pattern) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) throw RuntimeError("Path not found");
  WriteText(folder.string(), End::Newline);

  std::vector<Entry> entries = MatchingEntries(folder, pattern);
  if (entries.empty()) {
    WriteText("File not found", End::Newline);
    return;
  }
  int cells_used = 0;
  for (const Entry& entry : entries) {
    std::string text = CellText(entry);
    int cells = static_cast<int>(text.size()) / kCellWidth;
    if (cells_used > 0 && cells_used + cells > kCellsPerRow) {
      WriteText("", End::Newline);
      cells_used = 0;
    }
    WriteText(text, End::None);
    cells_used += cells;
    if (cells_used >= kCellsPerRow) {
      WriteText("", End::Newline);
      cells_used = 0;
    }
  }
  if (cells_used > 0) WriteText("", End::Newline);
  WriteNumber(FreeBytes(folder), End::None);
  WriteText("Bytes free", End::Newline);
}

}  // namespace duvo
