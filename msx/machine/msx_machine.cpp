#include "msx/machine/msx_machine.h"

#include <algorithm>

#include "msx/cartridge/cartridge.h"

namespace duvo::msx {

namespace {

void CheckSize(std::span<const std::uint8_t> bytes, std::size_t size, const char* file) {
  if (bytes.size() != size) {
    throw BiosError(std::string(file) + " must hold " + std::to_string(size) + " bytes, not " +
                    std::to_string(bytes.size()));
  }
}

}  // namespace

MsxMachine::MsxMachine(const Bios& bios, std::span<const std::uint8_t> cartridge,
                       std::optional<Mapper> mapper, int sample_rate)
    : mapper_(mapper), sample_rate_(sample_rate) {
  CheckSize(bios.main_rom, kMainRomSize, "cbios_main_msx1.rom");
  CheckSize(bios.logo_rom, kLogoRomSize, "cbios_logo_msx1.rom");
  refuseTooLargeRom(cartridge.size());
  cartridge_.assign(cartridge.begin(), cartridge.end());
  std::copy(bios.main_rom.begin(), bios.main_rom.end(), main_rom_.begin());
  std::copy(bios.logo_rom.begin(), bios.logo_rom.end(), logo_rom_.begin());
  rebuild(nullptr);
}

void MsxMachine::rebuild(const MainRam* ram) {
  if (board_) {
    epoch_ = cycle();
    earlier_frames_ = frameCount();
  }
  auto board = std::make_unique<Motherboard>(main_rom_.data(), logo_rom_.data(), keyboard_,
                                             cartridge_, mapper_, sample_rate_);
  if (ram != nullptr) board->ram() = *ram;
  board_ = std::move(board);
  run_end_ = epoch_;
}

void MsxMachine::reset() {
  const MainRam ram = board_->ram();
  rebuild(&ram);
}

void MsxMachine::powerOn() {
  rebuild(nullptr);
}

void MsxMachine::runUntil(std::uint64_t cycle) {
  if (paused_ || cycle <= run_end_) return;
  run_end_ = cycle;
  board_->runUntil(cycle - epoch_);
}

void MsxMachine::runFor(std::uint64_t cycles) {
  runUntil(run_end_ + cycles);
}

std::uint64_t MsxMachine::cycle() const {
  return epoch_ + board_->cycle();
}

void MsxMachine::pressKey(MsxKey key) {
  const MatrixPosition position = matrixPosition(key);
  keyboard_.press(position.row, position.bit);
}

void MsxMachine::releaseKey(MsxKey key) {
  const MatrixPosition position = matrixPosition(key);
  keyboard_.release(position.row, position.bit);
}

std::uint64_t MsxMachine::frameCount() const {
  return earlier_frames_ + board_->video().frameCount();
}

std::optional<Mapper> MsxMachine::cartridgeMapper() const {
  const Cartridge* cartridge = board_->cartridge();
  if (cartridge == nullptr) return std::nullopt;
  return cartridge->mapper();
}

}  // namespace duvo::msx
