#include "platform/hosts/window/screenshot_file.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/hosts/shared/capture_file.h"
#include "platform/hosts/shared/png_writer.h"

namespace duvo {
namespace {

constexpr std::string_view kPrefix = "duvo-";
constexpr std::string_view kSuffix = ".png";
constexpr int kLastNumber = 9999;

// The number of a name duvo-NNNN.png, or 0.
int NumberOf(std::string_view name) {
  if (name.size() != kPrefix.size() + 4 + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return 0;
  }
  const std::string_view digits = name.substr(kPrefix.size(), 4);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc{} || end != digits.data() + digits.size()) return 0;
  return number;
}

std::string NameOf(int number) {
  std::string digits = std::to_string(number);
  digits.insert(0, 4 - std::min<std::size_t>(4, digits.size()), '0');
  return std::string(kPrefix) + digits + std::string(kSuffix);
}

int HighestNumber(const std::filesystem::path& folder) {
  int highest = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error)) {
    highest = std::max(highest, NumberOf(entry->path().filename().string()));
  }
  return highest;
}

// The PNG as the next free numbered name in folder; a name made meanwhile
// by someone else is passed over, not written over.
std::filesystem::path SaveNumbered(const std::filesystem::path& folder,
                                   const std::function<std::string()>& encode) {
  std::string png;
  try {
    png = encode();
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error("cannot write a screenshot: " + std::string(failure.what()));
  }
  for (int number = HighestNumber(folder) + 1; number <= kLastNumber; ++number) {
    const std::filesystem::path path = folder / NameOf(number);
    if (WriteNewCaptureFile(path, png)) return path;
  }
  throw std::runtime_error("no free screenshot name in " +
                           (folder.empty() ? std::string(".") : folder.string()));
}

}  // namespace

std::filesystem::path SaveScreenshot(const std::filesystem::path& folder, const Screen& screen) {
  return SaveNumbered(folder, [&] { return EncodePng(screen); });
}

std::filesystem::path SaveScreenshot(const std::filesystem::path& folder,
                                     const std::vector<std::uint32_t>& pixels, int width,
                                     int height) {
  return SaveNumbered(folder, [&] { return EncodePng(pixels, width, height); });
}

}  // namespace duvo
