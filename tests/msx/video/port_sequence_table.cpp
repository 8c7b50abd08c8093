// Writes the port sequences as assembly data for the cartridge that plays
// them: two bytes a step, operation then value, and a 0 at the end.
#include <cstdio>

#include "tests/msx/video/port_sequences.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: port_sequence_table OUTPUT.inc\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) return 1;
  std::fprintf(file, "; Written by port_sequence_table from port_sequences.cpp.\nport_steps:\n");
  for (const duvo::testing::PortSequence& sequence : duvo::testing::PortSequences()) {
    std::fprintf(file, "; %s\n", sequence.name.c_str());
    for (const duvo::testing::PortStep& step : sequence.steps) {
      std::fprintf(file, "        db %d, %d\n", static_cast<int>(step.operation), step.value);
    }
  }
  std::fprintf(file, "        db 0, 0\n");
  return std::fclose(file) == 0 ? 0 : 1;
}
