#pragma once
// Reading the built data files back for the checks: whole files, and little-endian words in them.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tools/HexGrid.h"
#include "tools/MapTables.h"

namespace datacheck {

inline std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// The terrain file as the loader reads it: word w (0 terrain, 1..6 hexsides, 7 country) of a hex.
class TerrainFile {
 public:
  TerrainFile() : bytes_(ReadWhole(mgtest::DataDir() / "mossgrov.ter")) {}
  std::size_t Size() const { return bytes_.size(); }
  std::uint16_t Word(mapdata::Hex h, int w) const { return U16(bytes_, (std::size_t(h.col) * 27 + h.row) * 18 + w * 2); }
  std::uint16_t Terrain(mapdata::Hex h) const { return Word(h, 0); }
  std::uint16_t Side(mapdata::Hex h, int dir) const { return Word(h, dir); }
  int Country(mapdata::Hex h) const { return static_cast<std::int16_t>(Word(h, 7)); }

 private:
  std::vector<std::uint8_t> bytes_;
};

template <typename F>
void ForEachHex(F f) {
  for (int c = 1; c <= mapdata::kCols; ++c)
    for (int r = 1; r <= mapdata::kRows; ++r) f(mapdata::Hex{c, r});
}

}  // namespace datacheck
