#pragma once
// For the fuzz targets that play moves on a board: every unit on the map stands where its hex's list
// says, or the run aborts.

#include <cstdint>
#include <cstdlib>

#include "model/HexGeometry.h"
#include "model/ModelState.h"

namespace fuzzboard {

inline void CheckPlaced() {
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= SideInfo[s].UnitCount; ++i) {
      const TUnitRec& u = Units[s][i];
      if (u.Status != StatusOnMap || !IsOnMap(u.Hex)) continue;
      const THexStack& st = HexStacks[u.Hex.Col][u.Hex.Row];
      const int n = u.Overstacked ? st.OverCount[s] : st.Count[s];
      const std::uint16_t* ids = u.Overstacked ? st.Ids[!s] : st.Ids[s];
      bool found = false;
      for (int k = 0; k < n && k < StackListMax; ++k) found = found || ids[k] == u.Uid;
      if (!found) std::abort();
    }
}

}  // namespace fuzzboard
