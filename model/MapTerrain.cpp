/*
 * Loads the terrain file into memory for the build of a new game's hex array. The constructor
 * allocates, Read fetches the bytes and hands them to Decode, and Check then vets the decoded
 * values, which Decode itself does not judge.
 */
#include "model/MapTerrain.h"

#include <new>
#include <vector>

#include "model/HexGeometry.h"
#include "model/HexRec.h"
#include "platform/sys/FileIo.h"

namespace {

constexpr std::uint16_t KnownTerrainBits = 0x7FF;
constexpr std::uint16_t KnownHexsideBits = HexsideClear | HexsideForest | HexsideMarsh | HexsideMountain |
                                           HexsideSea | HexsideRestricted | HexsideImpassable | HexsideRail |
                                           HexsideLake | HexsideStraight | HexsideWall | HexsideFortress;

}  // namespace

TMapTerrain::TMapTerrain(POINT mapSize)
    : ColCount(static_cast<std::int16_t>(mapSize.x + 1)), RowCount(static_cast<std::int16_t>(mapSize.y + 1)) {
  // Any size but 28 x 26 leaves Cells null, as a failed allocation does, so ask Allocated before
  // touching a cell.
  if (ColCount == HexCols && RowCount == HexRows) Cells.reset(new (std::nothrow) TTerrainCell[HexCols * HexRows]);
}

bool TMapTerrain::Decode(const std::uint8_t* bytes, std::size_t size) {
  if (!Cells || size < TerrainFileSize) return false;
  // Cells follow the file's column-major order: cell 1,1 is i = 1 * 27 + 1 = 28, at byte 28 * 18 =
  // 504.
  for (int i = 0; i < HexCols * HexRows; ++i) DecodeFrom(Cells[i], bytes + i * FileSize<TTerrainCell>());
  return true;
}

bool TMapTerrain::Read(HFILE file) {
  std::vector<std::uint8_t> bytes(TerrainFileSize);
  UINT got = _lread(file, bytes.data(), static_cast<UINT>(bytes.size()));
  // HFILE_ERROR turns into the largest UINT, which would pass the length test, so it needs a test
  // of its own.
  if (got == static_cast<UINT>(HFILE_ERROR) || got < TerrainFileSize) return false;
  return Decode(bytes.data(), got);
}

LoadResult TMapTerrain::Check() const {
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      std::int16_t country = Country(col, row);
      if (country < -1 || country > 8)
        return LoadFail(5, "%s: country %d at %d,%d is not -1..8", TerrainFile, country, col, row);
      if (Terrain(col, row) & ~KnownTerrainBits)
        return LoadFail(5, "%s: unknown terrain bits 0x%x at %d,%d", TerrainFile, Terrain(col, row), col, row);
      for (int dir = 1; dir <= 6; ++dir)
        if (HexSide(col, row, dir) & ~KnownHexsideBits)
          return LoadFail(5, "%s: unknown hexside bits 0x%x at %d,%d side %d", TerrainFile, HexSide(col, row, dir),
                          col, row, dir);
    }
  return LoadOk();
}

void TMapTerrain::SetHexSide(int col, int row, int dir, std::uint16_t value) {
  if (!IsHexDirection(dir)) return;
  Cell(col, row).Word[dir] = value;
  THexSide other = GetAdjacentHexSide({static_cast<std::int16_t>(col), static_cast<std::int16_t>(row),
                                       static_cast<std::int16_t>(dir)});
  // Both cells hold a word for a shared side; writing just one would break the equality that
  // CheckHexsides demands.
  if (IsOnMap({other.Col, other.Row})) Cell(other.Col, other.Row).Word[other.Dir] = value;
}
