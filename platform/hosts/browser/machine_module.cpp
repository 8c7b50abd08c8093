// The built-in MSX machine as the web page loads it, apart from the
// program: duvo_msx.js, which the page side of the browser host
// (web/duvo_machine_page.js) loads when Play first needs it, holds the
// engine and C-BIOS's two ROMs, and is reached through these calls. It
// keeps the program's first load light; what the program asks of it is in
// platform/hosts/browser/browser_machine.cpp.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "msx/cartridge/cartridge_error.h"
#include "msx/machine/msx_machine.h"
#include "platform/host.h"

// C-BIOS's ROMs, made into sources when building (embed_file.cmake).
extern const unsigned char kCbiosMainRom[];
extern const unsigned kCbiosMainRomSize;
extern const unsigned char kCbiosLogoRom[];
extern const unsigned kCbiosLogoRomSize;

namespace {

using duvo::msx::MsxMachine;

struct Machine {
  Machine(std::span<const std::uint8_t> main_rom, std::span<const std::uint8_t> logo_rom,
          std::span<const std::uint8_t> cartridge)
      : machine(MsxMachine::Bios{main_rom, logo_rom}, cartridge, std::nullopt,
                duvo::kSoundSampleRate) {}
  MsxMachine machine;
  std::vector<float> samples;
};

// Why the last machine was refused: 1 for its C-BIOS, 2 for its cartridge.
std::string g_refusal;
int g_refusal_kind = 0;

std::span<const std::uint8_t> Bytes(const std::uint8_t* bytes, int size) {
  return {bytes, static_cast<std::size_t>(size)};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const unsigned char* duvo_cbios_main() {
  return kCbiosMainRom;
}
EMSCRIPTEN_KEEPALIVE int duvo_cbios_main_size() {
  return static_cast<int>(kCbiosMainRomSize);
}
EMSCRIPTEN_KEEPALIVE const unsigned char* duvo_cbios_logo() {
  return kCbiosLogoRom;
}
EMSCRIPTEN_KEEPALIVE int duvo_cbios_logo_size() {
  return static_cast<int>(kCbiosLogoRomSize);
}

// A machine powered on, or null with its refusal.
EMSCRIPTEN_KEEPALIVE Machine* duvo_machine_new(const std::uint8_t* main_rom, int main_size,
                                               const std::uint8_t* logo_rom, int logo_size,
                                               const std::uint8_t* cartridge, int cartridge_size) {
  g_refusal.clear();
  g_refusal_kind = 0;
  try {
    return new Machine(Bytes(main_rom, main_size), Bytes(logo_rom, logo_size),
                       Bytes(cartridge, cartridge_size));
  } catch (const duvo::msx::CartridgeError& refused) {
    g_refusal = refused.what();
    g_refusal_kind = 2;
  } catch (const duvo::msx::MachineError& refused) {
    g_refusal = refused.what();
    g_refusal_kind = 1;
  }
  return nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* duvo_machine_refusal() {
  return g_refusal.c_str();
}
EMSCRIPTEN_KEEPALIVE int duvo_machine_refusal_kind() {
  return g_refusal_kind;
}

EMSCRIPTEN_KEEPALIVE void duvo_machine_delete(Machine* machine) {
  delete machine;
}

// T-states and frames as doubles: exact up to 2^53, some eighty years.
EMSCRIPTEN_KEEPALIVE void duvo_machine_run_until(Machine* machine, double cycle) {
  machine->machine.runUntil(static_cast<std::uint64_t>(cycle));
}
EMSCRIPTEN_KEEPALIVE double duvo_machine_cycle(Machine* machine) {
  return static_cast<double>(machine->machine.cycle());
}
EMSCRIPTEN_KEEPALIVE double duvo_machine_frames(Machine* machine) {
  return static_cast<double>(machine->machine.frameCount());
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* duvo_machine_picture(Machine* machine) {
  return machine->machine.picture().data();
}

// The samples rendered since the last take, which stay at
// duvo_machine_samples until the next.
EMSCRIPTEN_KEEPALIVE int duvo_machine_take_samples(Machine* machine) {
  machine->samples.clear();
  machine->machine.takeSamples(machine->samples);
  return static_cast<int>(machine->samples.size());
}
EMSCRIPTEN_KEEPALIVE const float* duvo_machine_samples(Machine* machine) {
  return machine->samples.data();
}

// Keys by their matrix place (row * 8 + bit, MsxKey's value).
EMSCRIPTEN_KEEPALIVE void duvo_machine_press(Machine* machine, int key) {
  machine->machine.pressKey(static_cast<duvo::msx::MsxKey>(key));
}
EMSCRIPTEN_KEEPALIVE void duvo_machine_release(Machine* machine, int key) {
  machine->machine.releaseKey(static_cast<duvo::msx::MsxKey>(key));
}

}  // extern "C"
