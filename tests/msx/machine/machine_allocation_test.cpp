// Once running, the machine allocates nothing: a host calls it from its
// sound or frame loop. Counted by replacing the global allocation functions
// of this test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "tests/msx/machine/machine_fixture.h"

namespace {

bool counting = false;
int allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace duvo::msx {
namespace {

TEST(MachineAllocation, NoneOnceRunning) {
  auto machine = testing::MakeMachine("machine_sprites");
  if (!machine) GTEST_SKIP() << machine.error();
  std::vector<float> samples;
  samples.reserve(48000);
  // Past the boot and a few seconds of sprites and sound, for the buffers
  // to reach their size.
  for (int frame = 0; frame < 300; ++frame) {
    machine->runFor(MsxMachine::kCyclesPerFrame);
    samples.clear();
    machine->takeSamples(samples);
  }
  counting = true;
  for (int frame = 0; frame < 200; ++frame) {
    machine->runFor(MsxMachine::kCyclesPerFrame / 3 + frame);
    machine->pressKey(MsxKey::Space);
    machine->releaseKey(MsxKey::Space);
    samples.clear();
    machine->takeSamples(samples);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace duvo::msx
