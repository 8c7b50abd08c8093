// C-BIOS and the cartridge, read for the built-in MSX machine.
#include "platform/internal/msx_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/internal/pc_text.h"

namespace duvo {
namespace {

namespace fs = std::filesystem;

#ifndef DUVO_CBIOS_DIR
#define DUVO_CBIOS_DIR "/usr/share/cbios"
#endif

constexpr const char* kCbiosSetting = "DUVO_CBIOS";

// A path as the screen shows it.
std::string Shown(const fs::path& path) {
  return NameOnScreen(path.string());
}

std::string FolderList(const std::vector<fs::path>& folders) {
  std::string list;
  for (const fs::path& folder : folders) list += (list.empty() ? "" : ", ") + Shown(folder);
  return list;
}

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// At most limit bytes of the file, or the reason it cannot be read.
FileBytes ReadAtMost(const fs::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, std::strerror(errno)};
  FileBytes file;
  file.bytes.resize(limit);
  in.read(reinterpret_cast<char*>(file.bytes.data()), static_cast<std::streamsize>(limit));
  if (in.bad()) return {{}, "a read error"};
  file.bytes.resize(static_cast<std::size_t>(in.gcount()));
  return file;
}

}  // namespace

fs::path DefaultCbiosFolder() {
  return DUVO_CBIOS_DIR;
}

std::vector<fs::path> CbiosFolders() {
  const char* setting = std::getenv(kCbiosSetting);
  if (setting != nullptr && *setting != '\0') return {fs::path(setting)};
  return {DefaultCbiosFolder()};
}

FileBytes ReadCbiosFile(const std::string& file_name, std::size_t size) {
  const std::vector<fs::path> folders = CbiosFolders();
  const std::string searched = " (C-BIOS, looked for in " + FolderList(folders) + ")";
  for (const fs::path& folder : folders) {
    const fs::path path = folder / file_name;
    if (!IsRegularFile(path)) continue;
    FileBytes file = ReadAtMost(path, size + 1);
    if (!file.problem.empty()) return {{}, Shown(path) + ": " + file.problem + searched};
    if (file.bytes.size() != size) {
      return {{}, Shown(path) + " is not " + std::to_string(size) + " bytes long" + searched};
    }
    return file;
  }
  return {{}, "No " + file_name + searched};
}

FileBytes ReadCartridgeFile(const fs::path& name, const std::string& shown, std::size_t max_size) {
  std::error_code error;
  const fs::file_status status = fs::status(name, error);
  // A name that names nothing is the launcher's to say, before any emulator
  // starts; one gone since cannot be read.
  if (fs::exists(status) && !fs::is_regular_file(status)) return {{}, shown + " is not a file"};
  FileBytes file = ReadAtMost(name, max_size + 1);
  if (!file.problem.empty()) file.problem = shown + " cannot be read: " + file.problem;
  return file;
}

}  // namespace duvo
