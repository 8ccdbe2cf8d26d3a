/*
 * Fills HexArray from a saved game or from the terrain file. ReadHexMapData prepares the grid in a
 * staged copy, so a failed load leaves the live array untouched. A saved grid is decoded and
 * checked unless its image has been checked already; terrain is checked, corrected, built into
 * hexes and then tested for matching hexsides. Both routes then apply cities, resources, exit
 * boxes and fixed patches before the copy goes live. The checks share one adjacency table.
 */
#include "model/HexMap.h"

#include <memory>
#include <new>
#include <vector>

#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "model/Weather.h"
#include "platform/sys/FileIo.h"

namespace {

// As one heap object the grid is freed by unique_ptr on each early return of the load.
struct StagedHexes {
  THexGrid Hex;
};

constexpr std::uint16_t FeatureMask = HexsideForest | HexsideMarsh | HexsideMountain;

// The corrections of one hexside word, in order; each change is stored at once, so the neighbour's word
// follows.
void FixHexside(TMapTerrain& t, int col, int row, int dir, std::uint16_t& terrain) {
  std::uint16_t s = t.HexSide(col, row, dir);
  // The local copy s follows each change, so a later rule sees what the earlier ones made of the
  // word.
  auto set = [&](int value) {
    auto v = static_cast<std::uint16_t>(value);
    if (v == s) return;
    s = v;
    t.SetHexSide(col, row, dir, s);
  };
  if (s & (HexsideSea | HexsideLake)) set(s | HexsideImpassable);
  // This replaces the word instead of adding to it, so the rules below no longer see other bits
  // the wall side had.
  if (s & HexsideWall) set(HexsideImpassable | HexsideMountain);
  // The parameter terrain refers to the caller's variable, so the rail bit stays set for the
  // remaining directions of this hex.
  if (s & HexsideRail) t.SetTerrain(col, row, terrain |= TerrainRail);
  // A blocked hex is closed on each side that carries no rail.
  if ((terrain & TerrainBlocked) && !(s & HexsideRail)) set(HexsideImpassable);
  // A straight becomes restricted here, so the next rule also strips forest, marsh and mountain
  // from it.
  if (s & HexsideStraight) set((s | HexsideRestricted) & ~HexsideClear);
  if ((s & HexsideRestricted) && (s & FeatureMask)) set(s & ~FeatureMask);
  if (s & FeatureMask) set(s & ~HexsideClear);
  if (s & HexsideFortress) set(s & ~HexsideFortress);
}

}  // namespace

THexGrid& HexArrayRef() { return HexArray; }

void FixTerrainData(TMapTerrain& t) {
  auto addSide = [&](int col, int row, int dir, std::uint16_t bits) {
    t.SetHexSide(col, row, dir, static_cast<std::uint16_t>(t.HexSide(col, row, dir) | bits));
  };
  // The rail sides must be in place before the loop, because FixHexside derives TerrainRail from
  // them.
  addSide(16, 10, DirNE, HexsideRail);
  addSide(17, 10, DirNE, HexsideRail);
  addSide(19, 20, DirN, HexsideRail);
  addSide(19, 19, DirNE, HexsideRail);
  addSide(20, 18, DirN, HexsideRail);
  t.SetHexSide(3, 18, DirNE, HexsideSea);

  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      std::uint16_t terrain = t.Terrain(col, row);
      // The six sea sides become impassable when FixHexside goes over them below.
      if (terrain & TerrainSea)
        for (int dir = 1; dir <= 6; ++dir) t.SetHexSide(col, row, dir, HexsideSea);
      if (terrain & (TerrainForest | TerrainMarsh | TerrainMountain))
        t.SetTerrain(col, row, terrain = static_cast<std::uint16_t>(terrain & ~TerrainClear));
      // Exit boxes count as blocked while the sides are corrected, which closes their sides
      // without rail. PlaceMapFeatures marks the boxes later from ExitZones.
      if (terrain & TerrainExitBox) t.SetTerrain(col, row, terrain = TerrainBlocked);
      for (int dir = 1; dir <= 6; ++dir) FixHexside(t, col, row, dir, terrain);
    }

  // This has to follow the loop, since FixHexside removes the fortress bit from each side it
  // visits.
  for (int city : {CityLeningrad, CitySevastopol}) {
    THexPos h = CityTable[city].Hex;
    for (int dir = 1; dir <= 6; ++dir) addSide(h.Col, h.Row, dir, HexsideFortress);
  }
}

void BuildHexArray(TMapTerrain& t, THexGrid& hexes) {
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      THexRec& h = hexes[col][row];
      THexPos pos{static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)};
      h.BaseTerrain = h.Terrain = t.Terrain(col, row);
      h.Country = t.Country(col, row);
      // Only sea and blocked hexes may lack a country. Another hex without one is reported, but
      // the build goes on.
      if (h.Country == CountryNone && !(h.BaseTerrain & (TerrainSea | TerrainBlocked))) FatalError("Country", col, row);
      h.Neighbor[0] = {};
      h.HexSide[0] = 0;
      for (int dir = 1; dir <= 6; ++dir) {
        // A hex on the map's edge gets neighbours that lie off the map, so code following them
        // must test IsOnMap first.
        h.Neighbor[dir] = GetAdjacentHex(pos, static_cast<std::int16_t>(dir));
        h.HexSide[dir] = t.HexSide(col, row, dir);
      }
      h.Control = -1;
      h.Occupied = h.Battle = 0;
      h.Resource = 0;
      h.City = 0;
    }
}

// Runs on resumed games as well as new ones, so its changes must come out the same when applied a
// second time. City and exit-box marks go into BaseTerrain only; Terrain is left alone.
void PlaceMapFeatures(THexGrid& hexes) {
  for (int city = 1; city <= CityCount; ++city) {
    THexRec& h = hexes[CityTable[city].Hex.Col][CityTable[city].Hex.Row];
    h.City = static_cast<std::uint16_t>(city);
    h.BaseTerrain |= TerrainCity;
  }
  for (const TResourceRec& r : Resources) hexes[r.Hex.Col][r.Hex.Row].Resource = r.Value;
  for (int zone = 1; zone <= ExitZoneCount; ++zone) {
    THexPos box = ExitZones[zone].Box;
    // The assignment replaces the blocked terrain that FixTerrainData gave the box. A zone whose
    // box lies off the map has no hex to mark.
    if (IsOnMap(box)) hexes[box.Col][box.Row].BaseTerrain = TerrainExitBox;
  }
}

void ApplyFixedPatches(THexGrid& hexes) {
  for (THexPos p : {THexPos{4, 16}, THexPos{5, 15}, THexPos{5, 16}, THexPos{5, 17}})
    hexes[p.Col][p.Row].Country = CountryRomania;
  // A resumed game keeps the turn's weather on the patched hex, as on every other hex.
  THexRec& h = hexes[2][15];
  // A difference between the two words is the sign of weather on the hex, so it has to be read
  // before BaseTerrain is overwritten.
  const bool weathered = ResumeGame && h.Terrain != h.BaseTerrain;
  h.BaseTerrain = TerrainClear | TerrainRail;
  h.Terrain = weathered ? TerrainInWeather(h.BaseTerrain, Weather) : h.BaseTerrain;
}

namespace {

// Every hex's neighbours, as GetAdjacentHex gives them, worked out once: the loads check whole arrays.
struct Adjacency {
  THexPos Across[HexCols][HexRows][7];
  // The sides of each hex of the map that the hexside check compares: those to another hex of the map,
  // less those the hex across has already compared (it comes first, and faces this hex).
  struct Side {
    std::int16_t Dir, Back;
    THexPos Other;
  };
  Side Checked[HexCols][HexRows][6];
  // Tells how many of the six Checked entries of a hex are in use.
  std::uint8_t CheckedCount[HexCols][HexRows] = {};
  Adjacency() {
    for (int col = 0; col < HexCols; ++col)
      for (int row = 0; row < HexRows; ++row)
        for (std::int16_t dir = 0; dir <= 6; ++dir)
          Across[col][row][dir] =
              dir == 0 ? THexPos{} : GetAdjacentHex({static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)}, dir);
    for (int col = 1; col <= MapCols; ++col)
      for (int row = 1; row <= MapRows; ++row)
        for (std::int16_t dir = 1; dir <= 6; ++dir) {
          const THexPos other = Across[col][row][dir];
          if (other.Col < 1 || other.Col > MapCols || other.Row < 1 || other.Row > MapRows) continue;
          // Opposite directions are three apart: 2 gives 5 and 5 gives 2.
          const std::int16_t back = static_cast<std::int16_t>(dir > 3 ? dir - 3 : dir + 3);
          // Earlier means met first when going by column and then row. Hex (4,4) leaves out its
          // side to (3,5), because (3,5) has already listed that pair.
          const bool earlier = other.Col < col || (other.Col == col && other.Row < row);
          if (earlier && Across[other.Col][other.Row][back] ==
                             THexPos{static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)})
            continue;
          Checked[col][row][CheckedCount[col][row]++] = {dir, back, other};
        }
  }
};
const Adjacency& TheAdjacency() {
  // Built on the first call and kept, so later loads only read it.
  static const Adjacency table;
  return table;
}

}  // namespace

// The caller supplies the code and the name, so one test reports a bad saved game as 3 and a bad
// terrain file as 5.
LoadResult CheckHexsides(const THexGrid& hexes, int code, const char* what) {
  // Both hexes of a hexside hold the same word; nothing in play changes one without the other. Each
  // pair is compared once, from the hex met first, so a disagreement is reported there.
  const Adjacency& adjacent = TheAdjacency();
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      const THexRec& hex = hexes[col][row];
      const int n = adjacent.CheckedCount[col][row];
      for (int i = 0; i < n; ++i) {
        const Adjacency::Side& side = adjacent.Checked[col][row][i];
        if (hexes[side.Other.Col][side.Other.Row].HexSide[side.Back] != hex.HexSide[side.Dir])
          return LoadFail(code, "%s: hex %d,%d and hex %d,%d disagree about their hexside", what, col, row,
                          side.Other.Col, side.Other.Row);
      }
    }
  return LoadOk();
}

// Tests a decoded grid before any of it is used. HexControlChk follows the stored neighbours, so
// they must equal the computed ones; City 0 means no city and Control -1 no single holder.
LoadResult CheckHexArray(const THexGrid& hexes) {
  const Adjacency& adjacent = TheAdjacency();
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      const THexRec& h = hexes[col][row];
      if (!(h.Neighbor[0] == THexPos{}))
        return LoadFail(3, "Bad file format: hex %d,%d has a neighbour in direction 0", col, row);
      for (int dir = 1; dir <= 6; ++dir)
        if (!(h.Neighbor[dir] == adjacent.Across[col][row][dir]))
          return LoadFail(3, "Bad file format: hex %d,%d has a wrong neighbour in direction %d", col, row, dir);
      if (h.City > CityCount) return LoadFail(3, "Bad file format: hex %d,%d has city %d", col, row, h.City);
      if (h.Country < -1 || h.Country > 8)
        return LoadFail(3, "Bad file format: hex %d,%d has country %d", col, row, h.Country);
      if (h.Control < -1 || h.Control > 1)
        return LoadFail(3, "Bad file format: hex %d,%d has control %d", col, row, h.Control);
    }
  return CheckHexsides(hexes, 3, "Bad file format");
}

// Its own failures are 1 for lack of memory, 3 for a bad saved game, 4 for a terrain file that
// cannot be opened and 5 for one that is too short or contradicts itself. The result of
// terrain.Check is passed on as it is.
LoadResult ReadHexMapData(HFILE saveFile) {
  // The map size is fixed; the build mirrors hexsides only between hexes on the map.
  if (MaxMapCol == 0 || MaxMapRow == 0) SetMapBounds(MapCols, MapRows);

  // With nothrow a failed allocation comes back as null and becomes a load result instead of an
  // exception.
  std::unique_ptr<StagedHexes> staged(new (std::nothrow) StagedHexes());
  if (!staged) return LoadFail(1, "Out of memory for the hex array");

  if (ResumeGame) {
    const bool checked = SavedImageChecked(saveFile);
    std::vector<std::uint8_t> bytes(FileSize<THexGrid>());
    if (!ReadSavedBlock(saveFile, bytes.data(), bytes.size()))
      return LoadFail(3, "The saved game ends inside the hex array");
    DecodeFrom(staged->Hex, bytes.data());
    LoadResult check = checked ? LoadOk() : CheckHexArray(staged->Hex);
    if (!check.Ok()) return check;
  } else {
    DiscardSavedImage();
    HFILE file = _lopen(TerrainFile, OF_READ);
    if (file == HFILE_ERROR) return LoadFail(4, "Cannot open %s", TerrainFile);
    TMapTerrain terrain(POINT{MapCols, MapRows});
    if (!terrain.Allocated()) {
      _lclose(file);
      return LoadFail(1, "Out of memory for the terrain");
    }
    bool read = terrain.Read(file);
    // Closing before the result is tested releases the handle on both outcomes.
    _lclose(file);
    if (!read) return LoadFail(5, "%s is shorter than %zu bytes", TerrainFile, TerrainFileSize);
    // Check sees the words as read from the file, before FixTerrainData changes them.
    LoadResult check = terrain.Check();
    if (!check.Ok()) return check;
    FixTerrainData(terrain);
    BuildHexArray(terrain, staged->Hex);
    // A file whose two words of a hexside differ would build a game whose saves never load again.
    LoadResult sides = CheckHexsides(staged->Hex, 5, TerrainFile);
    if (!sides.Ok()) return sides;
  }

  PlaceMapFeatures(staged->Hex);
  ApplyFixedPatches(staged->Hex);

  // The first write to the live array; the failing returns all lie above. The copy includes the
  // entries around the map, from index 0.
  for (int col = 0; col < HexCols; ++col)
    for (int row = 0; row < HexRows; ++row) HexArray[col][row] = staged->Hex[col][row];
  gModel.HexArrayLoaded = true;
  // Areas are not taken over from the staged data: the grid starts at zero on both routes.
  for (auto& column : AreaGrid)
    for (auto& cell : column) cell = 0;
  gModel.AreaGridLoaded = true;
  return LoadOk();
}

// Clears only the loaded flags; the arrays keep their memory and contents.
void FreeHexMapData() {
  gModel.HexArrayLoaded = false;
  gModel.AreaGridLoaded = false;
}

// The first matching bit in the table wins, so a hex with both sea and forest is drawn as sea.
// COLORREF stores blue in the high byte, which makes 0xFF8000 a blue. With no match the colour is
// white.
COLORREF GetTerrainColor(std::uint16_t bits) {
  struct Colour {
    std::uint16_t Bit;
    COLORREF Value;
  };
  static constexpr Colour order[] = {{TerrainSea, 0xFF8000},    {TerrainBlocked, 0x000000}, {TerrainForest, 0x008000},
                                     {TerrainMarsh, 0x40C0C0},  {TerrainLake, 0xC04000},    {TerrainMountain, 0x004080},
                                     {TerrainExitBox, 0xC0C0C0}, {TerrainWater, 0xC04000}};
  for (const Colour& c : order)
    if (bits & c.Bit) return c.Value;
  return 0xFFFFFF;
}
