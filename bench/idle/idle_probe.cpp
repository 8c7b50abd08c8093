// Waits in the window host until it is closed: `duvo_idle_probe wait|readline|poll
// [duvo options]`.
#include <iostream>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/hosts/hosts.h"

int main(int argc, char** argv) {
  const std::string_view how = argc > 1 ? argv[1] : "";
  void (*program)() = nullptr;
  if (how == "wait") {
    program = [] {
      duvo::WriteText("WaitSeconds");
      duvo::WaitSeconds(3600);
    };
  } else if (how == "readline") {
    program = [] { duvo::ReadLine("ReadLine", true); };
  } else if (how == "poll") {
    program = [] {
      duvo::WriteText("PollKey");
      while (duvo::PollKey().empty()) {
      }
    };
  } else {
    std::cerr << "usage: duvo_idle_probe wait|readline|poll [duvo options]\n";
    return 2;
  }
  // The rest of the command line goes to the program's own start.
  argv[1] = argv[0];
  return duvo::Launch(argc - 1, argv + 1, program);
}
