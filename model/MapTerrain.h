#pragma once
// The terrain file "mossgrov.ter" while a new game's hex array is built from it: 29 x 27 cells in
// column-major order, each nine little-endian words (terrain, hexsides 1..6, country, reserved).

#include <cstdint>
#include <memory>

#include "model/FieldCodec.h"
#include "model/HexPos.h"
#include "model/LoadResult.h"
#include "platform/sys/Types.h"

constexpr const char* TerrainFile = "mossgrov.ter";

struct TTerrainCell {
  std::uint16_t Word[9] = {};  // 0 terrain, 1..6 hexsides, 7 country (65535 none), 8 reserved
};

template <>
struct Layout<TTerrainCell> {
  static constexpr std::size_t Size = 18;
  static constexpr std::array Fields{Field<&TTerrainCell::Word>("Word", 0)};
};

constexpr std::size_t TerrainFileSize = HexCols * HexRows * 18;  // 14,094

class TMapTerrain {
 public:
  explicit TMapTerrain(POINT mapSize);
  bool Allocated() const { return Cells != nullptr; }

  // One read of the whole file; true when all of it was read.
  bool Read(HFILE file);
  // Decodes the file's bytes; false when there are too few.
  bool Decode(const std::uint8_t* bytes, std::size_t size);
  // The values that index tables or decide the build: countries -1..8 and known terrain and hexside bits.
  LoadResult Check() const;

  void SetTerrain(int col, int row, std::uint16_t value) { Cell(col, row).Word[0] = value; }
  // Word dir of the cell and, when the neighbour across that side is on the map, its opposite word.
  void SetHexSide(int col, int row, int dir, std::uint16_t value);

  std::uint16_t Terrain(int col, int row) const { return Cell(col, row).Word[0]; }
  std::uint16_t HexSide(int col, int row, int dir) const { return Cell(col, row).Word[dir]; }
  std::int16_t Country(int col, int row) const { return static_cast<std::int16_t>(Cell(col, row).Word[7]); }

  TTerrainCell& Cell(int col, int row) { return Cells[col * RowCount + row]; }
  const TTerrainCell& Cell(int col, int row) const { return Cells[col * RowCount + row]; }

  std::int16_t ColCount = 0;  // columns plus one
  std::int16_t RowCount = 0;  // rows plus one

 private:
  std::unique_ptr<TTerrainCell[]> Cells;
};
