// Every input runs through the viewer from memory. It must end in a normal
// return, a refusal (status 1) or the run-time error; anything else, and any
// sanitizer report, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gifview/gif_reader.h"
#include "gifview/gif_source.h"
#include "platform/errors.h"
#include "platform/internal/machine.h"
#include "tests/support/null_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static duvo::testing::NullHost host;
  duvo::AttachHost(host);  // power-on state for every input
  duvo::MemoryGifSource source(std::span<const std::uint8_t>(data, size));
  try {
    duvo::ShowGifFrom(source);
  } catch (const duvo::ProgramEnd& end) {
    if (end.exit_status != 1) std::abort();
  } catch (const duvo::RuntimeError&) {
  }
  return 0;
}
