// The screens whose key answers window_latency_bench times, in the window
// host: `duvo_latency_probe splash|prompt [duvo options]`. Run it in the
// folder that holds the splash picture.
#include <iostream>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/hosts/hosts.h"
#include "shell/prompt_loop.h"
#include "shell/shell_data.h"
#include "shell/splash_picture.h"

int main(int argc, char** argv) {
  const std::string_view how = argc > 1 ? argv[1] : "";
  void (*program)() = nullptr;
  if (how == "splash") {
    // A key leaves the picture for a text screen, the next shows it again.
    program = [] {
      for (;;) {
        duvo::ShowSplashPicture();
        duvo::WriteText("Left the splash picture");
        while (duvo::PollKey().empty()) {
        }
      }
    };
  } else if (how == "prompt") {
    program = [] {
      duvo::SetSoftKey(1, "Help\r");
      duvo::UserName = "Bench";
      duvo::PromptLoop();
    };
  } else {
    std::cerr << "usage: duvo_latency_probe splash|prompt [duvo options]\n";
    return 2;
  }
  argv[1] = argv[0];
  return duvo::Launch(argc - 1, argv + 1, program);
}
