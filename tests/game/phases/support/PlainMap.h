#pragma once
// A plain map for battle positions: every hex clear Soviet land with its neighbours, every hexside
// clear, every unit infantry of 2 steps off the map.

#include <cstdio>

#include "model/HexGeometry.h"
#include "model/ModelState.h"

namespace mgtest {

inline void BuildPlainMap() {
  SetMapBounds(MapCols, MapRows);
  for (std::int16_t c = 1; c <= MapCols; ++c)
    for (std::int16_t r = 1; r <= MapRows; ++r) {
      THexRec& h = HexArray[c][r];
      h = THexRec{};
      h.BaseTerrain = h.Terrain = TerrainClear;
      h.Country = CountryUSSR;
      h.Control = -1;
      for (std::int16_t d = 1; d <= 6; ++d) {
        const THexPos n = GetAdjacentHex({c, r}, d);
        h.Neighbor[d] = IsOnMap(n) ? n : THexPos{};
        h.HexSide[d] = HexsideClear;
      }
    }
  gModel.HexArrayLoaded = gModel.HexStacksLoaded = gModel.UnitsLoaded = true;
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[s][i];
      u = TUnitRec{};
      u.Side = static_cast<std::uint16_t>(s);
      u.Uid = static_cast<std::uint16_t>(i);
      u.Type = UnitInfantry;
      u.MaxSteps = 4;
      u.Steps = 2;
      u.Status = StatusReinforcement;
      std::snprintf(u.Name, sizeof u.Name, "%c%d", s ? 'G' : 'S', i);
    }
}

}  // namespace mgtest
