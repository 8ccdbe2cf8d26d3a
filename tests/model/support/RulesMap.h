#pragma once
// Small synthetic boards for the rules: an open map of clear Soviet hexes with open hexsides, on which
// a test paints the terrain, hexsides, control and units it needs.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "tests/model/support/MoveRequests.h"
#include "tests/model/support/RecordingHost.h"

namespace mgtest {

inline THexPos H(int col, int row) { return {static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)}; }

inline THexRec& At(const THexPos& p) { return HexArray[p.Col][p.Row]; }

// Every hex clear, country USSR, nobody's; every hexside open; no exit boxes marked.
inline void BuildOpenMap(std::uint16_t terrain = TerrainClear) {
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  for (int c = 1; c <= MapCols; ++c) {
    for (int r = 1; r <= MapRows; ++r) {
      THexRec& h = HexArray[c][r];
      h.BaseTerrain = h.Terrain = terrain;
      h.Country = CountryUSSR;
      h.Control = -1;
      for (int d = 1; d <= 6; ++d) {
        h.Neighbor[d] = GetAdjacentHex(H(c, r), static_cast<std::int16_t>(d));
        h.HexSide[d] = HexsideClear;
      }
    }
  }
  SideInfo[0].UnitCount = SideInfo[1].UnitCount = UnitsPerSide - 1;
  SideInfo[0].FirstHQ = SideInfo[1].FirstHQ = 70;
  SideInfo[0].LastHQ = SideInfo[1].LastHQ = 79;
}

// The hex of a city of the table, marked with it.
inline THexPos CityHex(int city) {
  const THexPos p = CityTable[city].Hex;
  At(p).City = static_cast<std::uint16_t>(city);
  return p;
}

inline void SetTerrain(const THexPos& p, std::uint16_t terrain) { At(p).BaseTerrain = At(p).Terrain = terrain; }

// A hexside word on both of its hexes.
inline void SetHexside(const THexPos& p, int dir, std::uint16_t bits) {
  At(p).HexSide[dir] = bits;
  const THexPos n = At(p).Neighbor[dir];
  if (IsOnMap(n)) At(n).HexSide[GetOppositeDir(static_cast<std::int16_t>(dir))] = bits;
}
inline void AddHexside(const THexPos& p, int dir, std::uint16_t bits) { SetHexside(p, dir, At(p).HexSide[dir] | bits); }

inline void SetControl(std::initializer_list<THexPos> hexes, int side) {
  for (const auto& p : hexes) At(p).Control = static_cast<std::int16_t>(side);
}
inline void SetControlAll(int side) {
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) HexArray[c][r].Control = static_cast<std::int16_t>(side);
}

// A rail line along the given hexes (each next to the one before), on hexes and hexsides.
inline void LayRail(std::initializer_list<THexPos> hexes) {
  const THexPos* prev = nullptr;
  for (const auto& p : hexes) {
    At(p).BaseTerrain |= TerrainRail;
    At(p).Terrain |= TerrainRail;
    if (prev) {
      int dir = 0;
      for (int d = 1; d <= 6; ++d)
        if (At(*prev).Neighbor[d] == p) dir = d;
      EXPECT_NE(dir, 0) << "rail hexes not adjacent";
      if (dir) AddHexside(*prev, dir, HexsideRail);
    }
    prev = &p;
  }
}

// Marks the box hexes of the exit zones as boxes.
inline void MarkExitBoxes() {
  for (int z = 1; z <= ExitZoneCount; ++z) SetTerrain(ExitZones[z].Box, TerrainExitBox);
}

// A unit record of the given kind, not yet on the map.
inline TUnitRec& MakeUnit(int side, int index, std::uint16_t type, int steps, std::uint16_t flags = 0) {
  TUnitRec& u = Units[side][index];
  u = TUnitRec{};
  u.Side = static_cast<std::uint16_t>(side);
  u.Uid = static_cast<std::uint16_t>(index);
  u.Type = type;
  u.Flags = flags;
  u.Steps = u.MaxSteps = static_cast<std::int16_t>(steps);
  u.Status = StatusReinforcement;
  u.Supplied = 1;
  std::snprintf(u.Name, sizeof u.Name, "%c%d", side ? 'G' : 'S', index);
  return u;
}

// A unit placed in a hex through AUHex.
inline TUnitRec& PlaceUnit(int side, int index, std::uint16_t type, int steps, const THexPos& hex,
                           std::uint16_t flags = 0) {
  TUnitRec& u = MakeUnit(side, index, type, steps, flags);
  EXPECT_TRUE(AUHex(&u, hex));
  return u;
}

}  // namespace mgtest
