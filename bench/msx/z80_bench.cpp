// The Z80's speed on a fixed instruction mix, as the MSX runs it: one wait
// state per M1 cycle, memory through four 16 KB pages, a frame interrupt
// every 1/50 s whose handler reads the video status to let go of the line.
// Prints emulated MHz on one core. The same source runs natively and, built
// with emscripten (bench/msx/z80_bench.sh runs both), under node.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "msx/z80/z80.h"

namespace {

constexpr double kMsxHz = 3579545.0;
constexpr std::uint64_t kFrameCycles = 71364;  // 228 T-states a line, 313 lines

// A loop of what MSX programs do most: loads, arithmetic and logic, jumps
// and calls, the stack, an indexed access, a bit test, a short LDIR and the
// video ports.
constexpr std::uint8_t kMix[] = {
    0x21, 0x00, 0xC0,        // 0100 start: ld hl,0C000h
    0x11, 0x00, 0xD0,        //             ld de,0D000h
    0x06, 0x10,              //             ld b,16
    0x7E,                    // 0108 copy:  ld a,(hl)
    0x81,                    //             add a,c
    0x12,                    //             ld (de),a
    0x23,                    //             inc hl
    0x13,                    //             inc de
    0xEE, 0x55,              //             xor 55h
    0xE6, 0x0F,              //             and 0Fh
    0xB0,                    //             or b
    0xFE, 0x08,              //             cp 8
    0x30, 0x01,              //             jr nc,skip
    0x0C,                    //             inc c
    0x10, 0xEF,              // 0117 skip:  djnz copy
    0xDD, 0x21, 0x00, 0xC1,  //       ld ix,0C100h
    0xDD, 0x7E, 0x02,        //       ld a,(ix+2)
    0xDD, 0x86, 0x03,        //       add a,(ix+3)
    0xDD, 0x77, 0x04,        //       ld (ix+4),a
    0xCB, 0x5F,              //       bit 3,a
    0x28, 0x02,              //       jr z,clear
    0x07,                    //       rlca
    0x07,                    //       rlca
    0xCB, 0x3F,              // clear: srl a
    0xE5,                    //       push hl
    0xD5,                    //       push de
    0xCD, 0x49, 0x01,        //       call mask
    0xD1,                    //       pop de
    0xE1,                    //       pop hl
    0x01, 0x08, 0x00,        //       ld bc,8
    0xED, 0xB0,              //       ldir
    0xD3, 0x98,              //       out (98h),a
    0xDB, 0x99,              //       in a,(99h)
    0x2A, 0x00, 0xC2,        //       ld hl,(0C200h)
    0x34,                    //       inc (hl)
    0xEB,                    //       ex de,hl
    0x19,                    //       add hl,de
    0xED, 0x42,              //       sbc hl,bc
    0xC3, 0x00, 0x01,        //       jp start
    0x7D,                    // 0149 mask: ld a,l
    0x0F,                    //       rrca
    0xE6, 0x07,              //       and 7
    0x6F,                    //       ld l,a
    0xC9,                    //       ret
};
// At 0038h: in a,(99h); ei; ret
constexpr std::uint8_t kInterruptHandler[] = {0xDB, 0x99, 0xFB, 0xC9};

struct PagedBus {
  std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(65536);
  std::array<std::uint8_t*, 4> read_pages{};
  std::array<std::uint8_t*, 4> write_pages{};
  bool interrupt_pending = false;
  std::uint8_t last_out = 0;

  PagedBus() {
    for (int page = 0; page < 4; ++page) {
      read_pages[page] = write_pages[page] = ram.data() + page * 0x4000;
    }
  }
  std::uint8_t read(std::uint16_t address) { return read_pages[address >> 14][address & 0x3FFF]; }
  void write(std::uint16_t address, std::uint8_t value) {
    write_pages[address >> 14][address & 0x3FFF] = value;
  }
  std::uint8_t in(std::uint16_t port) {
    if ((port & 0xFF) == 0x99) {
      const std::uint8_t status = interrupt_pending ? 0x80 : 0x00;
      interrupt_pending = false;
      return status;
    }
    return 0xFF;
  }
  void out(std::uint16_t, std::uint8_t value) { last_out = value; }
  std::uint8_t acknowledgeInterrupt() { return 0xFF; }
};

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Emulated MHz over `emulated_seconds` of MSX time.
double RunOnce(double emulated_seconds, std::uint64_t& instructions_check) {
  PagedBus bus;
  std::copy(std::begin(kMix), std::end(kMix), bus.ram.begin() + 0x0100);
  std::copy(std::begin(kInterruptHandler), std::end(kInterruptHandler), bus.ram.begin() + 0x38);
  duvo::msx::Z80<PagedBus> cpu(bus, 1);
  auto& r = cpu.registers();
  r.pc = 0x0100, r.sp = 0xF000, r.interrupt_mode = 1, r.iff1 = r.iff2 = true;
  const auto total = static_cast<std::uint64_t>(emulated_seconds * kMsxHz);
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t frame_end = kFrameCycles; cpu.cycles() < total; frame_end += kFrameCycles) {
    cpu.setInterruptLine(bus.interrupt_pending);
    cpu.run(std::min(frame_end, total));
    bus.interrupt_pending = true;
    cpu.setInterruptLine(true);
  }
  const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
  instructions_check += bus.last_out + r.r;
  return static_cast<double>(cpu.cycles()) / elapsed / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  const double emulated_seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
  std::uint64_t check = 0;
  RunOnce(emulated_seconds / 10, check);  // warm up
  std::vector<double> mhz;
  for (int run = 0; run < runs; ++run) mhz.push_back(RunOnce(emulated_seconds, check));
  std::sort(mhz.begin(), mhz.end());
  const double median = mhz[mhz.size() / 2];
  std::printf("z80 mix: %d runs of %.0f emulated s, median %.1f MHz (best %.1f, worst %.1f)\n",
              runs, emulated_seconds, median, mhz.back(), mhz.front());
  std::printf("z80 mix: %.0fx the MSX's 3.58 MHz on one core (check %llu)\n", median / 3.579545,
              static_cast<unsigned long long>(check));
  return 0;
}
