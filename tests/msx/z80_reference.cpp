#include "tests/msx/z80_reference.h"

#include <z80ex/z80ex.h>

namespace duvo::testing {

struct ReferenceCallbacks {
  static ReferenceZ80& Self(void* data) { return *static_cast<ReferenceZ80*>(data); }
  static int Now(Z80EX_CONTEXT* cpu, ReferenceZ80& self) {
    return self.t_before_opcode_ + z80ex_op_tstate(cpu);
  }
  static Z80EX_BYTE Read(Z80EX_CONTEXT* cpu, Z80EX_WORD address, int m1, void* data) {
    ReferenceZ80& self = Self(data);
    if (m1 && !self.in_interrupt_ && self.m1_wait_states_ > 0) {
      z80ex_w_states(cpu, self.m1_wait_states_);
    }
    return self.memory[address];
  }
  static void Write(Z80EX_CONTEXT* cpu, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    ReferenceZ80& self = Self(data);
    if (address >= self.read_only_below) self.memory[address] = value;
    self.log.push_back({BusAccess::kWrite, address, value, Now(cpu, self)});
  }
  // z80ex gives a port access the T-state after its machine cycle's first.
  static Z80EX_BYTE In(Z80EX_CONTEXT* cpu, Z80EX_WORD port, void* data) {
    ReferenceZ80& self = Self(data);
    const std::uint8_t value = self.fixed_port_value >= 0
                                   ? static_cast<std::uint8_t>(self.fixed_port_value)
                                   : PortValue(port, self.port_reads_++);
    self.log.push_back({BusAccess::kIn, port, value, Now(cpu, self) - 1});
    return value;
  }
  static void Out(Z80EX_CONTEXT* cpu, Z80EX_WORD port, Z80EX_BYTE value, void* data) {
    ReferenceZ80& self = Self(data);
    self.log.push_back({BusAccess::kOut, port, value, Now(cpu, self) - 1});
  }
  static Z80EX_BYTE Acknowledge(Z80EX_CONTEXT*, void* data) { return Self(data).data_bus; }
};

ReferenceZ80::ReferenceZ80(int m1_wait_states) : m1_wait_states_(m1_wait_states) {
  cpu_ = z80ex_create(ReferenceCallbacks::Read, this, ReferenceCallbacks::Write, this,
                      ReferenceCallbacks::In, this, ReferenceCallbacks::Out, this,
                      ReferenceCallbacks::Acknowledge, this);
}

ReferenceZ80::~ReferenceZ80() {
  z80ex_destroy(cpu_);
}

void ReferenceZ80::setRegisters(const msx::Z80Registers& r) {
  const std::pair<Z80_REG_T, std::uint16_t> values[] = {
      {regAF, r.af},
      {regBC, r.bc},
      {regDE, r.de},
      {regHL, r.hl},
      {regAF_, r.af_alternate},
      {regBC_, r.bc_alternate},
      {regDE_, r.de_alternate},
      {regHL_, r.hl_alternate},
      {regIX, r.ix},
      {regIY, r.iy},
      {regSP, r.sp},
      {regPC, static_cast<std::uint16_t>(r.halted ? r.pc - 1 : r.pc)},
      {regI, r.i},
      {regR, static_cast<std::uint16_t>(r.r & 0x7F)},
      {regR7, static_cast<std::uint16_t>(r.r & 0x80)},
      {regIM, r.interrupt_mode},
      {regIFF1, r.iff1},
      {regIFF2, r.iff2},
  };
  for (const auto& [reg, value] : values) z80ex_set_reg(cpu_, reg, value);
}

msx::Z80Registers ReferenceZ80::registers() const {
  msx::Z80Registers r;
  auto get = [this](Z80_REG_T reg) { return z80ex_get_reg(cpu_, reg); };
  r.af = get(regAF);
  r.bc = get(regBC);
  r.de = get(regDE);
  r.hl = get(regHL);
  r.af_alternate = get(regAF_);
  r.bc_alternate = get(regBC_);
  r.de_alternate = get(regDE_);
  r.hl_alternate = get(regHL_);
  r.ix = get(regIX);
  r.iy = get(regIY);
  r.sp = get(regSP);
  r.halted = z80ex_doing_halt(cpu_);
  // z80ex holds PC on the HALT while halted.
  r.pc = r.halted ? get(regPC) + 1 : get(regPC);
  r.i = get(regI);
  r.r = (get(regR) & 0x7F) | (get(regR7) & 0x80);
  r.interrupt_mode = get(regIM);
  r.iff1 = get(regIFF1);
  r.iff2 = get(regIFF2);
  r.wz = 0;
  return r;
}

void ReferenceZ80::setAf(std::uint16_t af) {
  z80ex_set_reg(cpu_, regAF, af);
}

void ReferenceZ80::enableInterrupts() {
  z80ex_set_reg(cpu_, regIFF1, 1);
  z80ex_set_reg(cpu_, regIFF2, 1);
}

void ReferenceZ80::setWz(std::uint16_t wz, std::uint16_t scratch) {
  const msx::Z80Registers before = registers();
  std::uint8_t saved[3];
  for (int i = 0; i < 3; ++i) saved[i] = memory[static_cast<std::uint16_t>(scratch + i)];
  const std::uint8_t jump[3] = {0xC3, static_cast<std::uint8_t>(wz),
                                static_cast<std::uint8_t>(wz >> 8)};
  for (int i = 0; i < 3; ++i) memory[static_cast<std::uint16_t>(scratch + i)] = jump[i];
  z80ex_set_reg(cpu_, regPC, scratch);
  z80ex_step(cpu_);
  for (int i = 0; i < 3; ++i) memory[static_cast<std::uint16_t>(scratch + i)] = saved[i];
  setRegisters(before);
}

int ReferenceZ80::step() {
  int total = 0;
  t_before_opcode_ = 0;
  do {
    total += z80ex_step(cpu_);
    t_before_opcode_ = total;
  } while (z80ex_last_op_type(cpu_) != 0);
  return total;
}

// z80ex counts no wait in an acknowledge or NMI cycle. The machine's M1 wait
// falls within the acknowledge's own two, so an interrupt is as z80ex counts
// it; an NMI's fetch takes the wait, added here to the whole and to each
// access.
int ReferenceZ80::interrupt() {
  in_interrupt_ = true;
  t_before_opcode_ = 0;
  const int t = z80ex_int(cpu_);
  in_interrupt_ = false;
  return t;
}

int ReferenceZ80::nmi() {
  const std::size_t first = log.size();
  in_interrupt_ = true;
  t_before_opcode_ = 0;
  const int t = z80ex_nmi(cpu_);
  in_interrupt_ = false;
  if (t == 0) return 0;
  for (std::size_t i = first; i < log.size(); ++i) log[i].t_state += m1_wait_states_;
  return t + m1_wait_states_;
}

bool ReferenceZ80::nmiPossible() const {
  return z80ex_nmi_possible(cpu_);
}

bool ReferenceZ80::halted() const {
  return z80ex_doing_halt(cpu_);
}

}  // namespace duvo::testing
