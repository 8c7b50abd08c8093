// The manual page and the program's own answers say the same things.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hosts/hosts.h"
#include "shell/program_description.h"
#include "shell/shell_data.h"
#include "tests/support/file_contents.h"

namespace duvo {
namespace {

std::string Answer(const char* option) {
  std::string program = "duvo";
  std::string argument = option;
  char* argv[] = {program.data(), argument.data(), nullptr};
  ::testing::internal::CaptureStdout();
  const int status = Launch(
      2, argv, [] {}, DuvoDescription());
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0) << option;
  return out;
}

// Words separated by single blanks.
std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string words, word;
  while (in >> word) words += (words.empty() ? "" : " ") + word;
  return words;
}

std::string Unescaped(std::string text) {
  const std::vector<std::pair<std::string, std::string>> escapes = {
      {"\\-", "-"}, {"\\%", ""}, {"\\(co", "(C)"}};
  for (const auto& [escape, plain] : escapes) {
    for (std::size_t at; (at = text.find(escape)) != std::string::npos;) {
      text.replace(at, escape.size(), plain);
    }
  }
  return text;
}

// A macro's arguments, double quotes grouping words.
std::vector<std::string> Arguments(const std::string& text) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false, any = false;
  for (const char character : text) {
    if (character == '"') {
      quoted = !quoted;
      any = true;
    } else if (character == ' ' && !quoted) {
      if (any) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current += character;
      any = true;
    }
  }
  if (any) arguments.push_back(current);
  return arguments;
}

// The text of one line of the page: font and link macros give their words
// (the alternating fonts run their arguments together), other macros none.
std::string LineText(const std::string& line) {
  if (!line.starts_with('.')) return Unescaped(line);
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos) return "";
  const std::string macro = line.substr(1, blank - 1);
  const bool alternating = macro == "BI" || macro == "IB" || macro == "BR" || macro == "RB" ||
                           macro == "IR" || macro == "RI";
  const bool words = macro == "B" || macro == "I" || macro == "MT" || macro == "ME" ||
                     macro == "UR" || macro == "UE";
  if (!alternating && !words) return "";
  std::string text;
  for (const std::string& argument : Arguments(line.substr(blank + 1))) {
    if (words && !text.empty()) text += " ";
    text += argument;
  }
  return Unescaped(text);
}

// The paragraphs of one section, each as its words: a .TP item's tag line
// is a paragraph of its own, as the help's first column is.
std::vector<std::string> ManualSection(const std::string& page, const std::string& name) {
  std::istringstream in(page);
  std::vector<std::string> paragraphs;
  bool inside = false, tag_next = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH ")) {
      inside = line == ".SH " + name;
      continue;
    }
    if (!inside) continue;
    if (line == ".TP" || line == ".PP") {
      paragraphs.emplace_back();
      tag_next = line == ".TP";
      continue;
    }
    if (paragraphs.empty()) paragraphs.emplace_back();
    paragraphs.back() = Words(paragraphs.back() + " " + LineText(line));
    if (tag_next) {
      paragraphs.emplace_back();
      tag_next = false;
    }
  }
  return paragraphs;
}

// A sentence of the page as the help writes it: no capital, no full stop.
std::string AsHelpWrites(std::string sentence) {
  if (!sentence.empty()) sentence[0] = static_cast<char>(std::tolower(sentence[0]));
  if (sentence.ends_with('.')) sentence.pop_back();
  return sentence;
}

const std::string kPage = testing::FileContents(DUVO_MANUAL_PAGE_SOURCE);

TEST(ManualPage, SaysWhatTheHelpSaysOfEveryExitStatus) {
  const std::string help = Answer("--help");
  const std::size_t start = help.find("\nExit status:\n");
  ASSERT_NE(start, std::string::npos) << help;
  std::map<std::string, std::string> in_help;
  std::istringstream lines(help.substr(start + 14));
  std::string status;
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    if (line.size() > 2 && line[2] != ' ') {
      std::istringstream words(line);
      words >> status;
      std::getline(words, in_help[status]);
    } else {
      in_help[status] += " " + line;
    }
  }
  for (auto& [number, text] : in_help) text = Words(text);

  const std::vector<std::string> section = ManualSection(kPage, "EXIT STATUS");
  ASSERT_EQ(section.size() % 2, 0u);
  std::map<std::string, std::string> in_page;
  for (std::size_t item = 0; item < section.size(); item += 2) {
    in_page[section[item]] = AsHelpWrites(section[item + 1]);
  }
  EXPECT_EQ(in_page, in_help);
  EXPECT_GE(in_help.size(), 5u) << help;
}

TEST(ManualPage, NamesTheMakersAddressesAndTheCopyrightOfTheVersion) {
  const std::vector<std::string> bugs = ManualSection(kPage, "BUGS");
  ASSERT_FALSE(bugs.empty());
  EXPECT_TRUE(bugs[0].starts_with(std::string("Report faults to ") + kMakerEmail)) << bugs[0];
  EXPECT_NE(bugs[0].find(kMakerWeb), std::string::npos) << bugs[0];

  const std::string version = Answer("--version");
  const std::vector<std::string> copyright = ManualSection(kPage, "COPYRIGHT");
  ASSERT_FALSE(copyright.empty());
  EXPECT_EQ(Words(version.substr(version.find('\n') + 1)), copyright[0]);
}

}  // namespace
}  // namespace duvo
