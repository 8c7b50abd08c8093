// The built-in MSX machine alone in the window host, for
// window_latency_bench: `duvo_machine_probe ROM [duvo options]` plays ROM
// until F12 (or a close), then ends.
#include <iostream>
#include <string>

#include "platform/console.h"
#include "platform/hosts/hosts.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: duvo_machine_probe ROM [duvo options]\n";
    return 2;
  }
  static std::string rom;
  rom = argv[1];
  argv[1] = argv[0];
  return duvo::Launch(argc - 1, argv + 1, [] { duvo::RunBuiltInMachine(rom); });
}
