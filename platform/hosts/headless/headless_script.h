// The headless host's script: what happens at which time of the program's
// clock.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"

namespace duvo {

struct ScriptStep {
  enum class Kind { Key, Screenshot, Text };
  Kind kind = Kind::Key;
  double at_seconds = 0;
  InputEvent key;
  std::string file;  // for Screenshot and Text
  // A screenshot as a window of this size shows it; 0: the mode's own pixels.
  int width = 0, height = 0;
};

struct Script {
  std::vector<ScriptStep> steps;  // in time order
  double end_seconds = 0;         // the time reached by the last line
};

// One command a line: wait S, key NAME (a press and a release), press NAME,
// release NAME, type TEXT (keystrokes alone), screenshot FILE [WIDTHxHEIGHT],
// text FILE; blank lines and lines starting with # are ignored. Throws
// std::invalid_argument "NAME:LINE: ..." for the first line it refuses.
Script ParseScript(const std::string& text, const std::string& script_name);

}  // namespace duvo
