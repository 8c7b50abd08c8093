// Makes a banked test cartridge: the first 8 KB block is the assembled code
// (padded with FFh), and every further block n holds "BLK", then n at its
// offset 4, then FFh. Usage: rom_blocks CODE OUTPUT SIZE_IN_KB
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rom_blocks CODE OUTPUT SIZE_IN_KB\n");
    return 2;
  }
  constexpr std::size_t kBlock = 8 * 1024;
  std::ifstream code_file(argv[1], std::ios::binary);
  std::vector<unsigned char> code((std::istreambuf_iterator<char>(code_file)),
                                  std::istreambuf_iterator<char>());
  const std::size_t size = std::strtoul(argv[3], nullptr, 10) * 1024;
  if (!code_file.eof() && !code_file.good()) return 1;
  if (code.empty() || code.size() > kBlock || size < kBlock || size % kBlock != 0) {
    std::fprintf(stderr, "rom_blocks: the code must fit in one block of a whole-block size\n");
    return 1;
  }
  std::vector<unsigned char> rom(size, 0xFF);
  std::copy(code.begin(), code.end(), rom.begin());
  for (std::size_t block = 1; block < size / kBlock; ++block) {
    unsigned char* start = &rom[block * kBlock];
    start[0] = 'B';
    start[1] = 'L';
    start[2] = 'K';
    start[3] = 0;
    start[4] = static_cast<unsigned char>(block);
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
  return out ? 0 : 1;
}
