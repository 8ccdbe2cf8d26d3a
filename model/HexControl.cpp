/*
 * Works out who controls each hex from where the units stand, then refreshes rail and sea supply.
 * HexControlChk first reports battle flags that disagree with the stacks, then marks each side's
 * presence and reach in ControlPresence, and only then turns the marks into Control values.
 * RecalcSupplySources updates the exit zones and the supply nets without touching those marks.
 */
#include "model/HexControl.h"

#include <cstdio>

#include "model/ExitZones.h"
#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/Supply.h"

namespace {

void AuditHex(const char* format, int col, int row) {
  char text[32];
  std::snprintf(text, sizeof text, format, col, row);
  AuditBox(text, "HexControlChk");
}

// One supplied unit is enough for the whole stack. The StackListMax bound keeps a bad count from
// reading past the list.
bool AnySupplied(int side, const THexStack& st) {
  for (int i = 0; i < st.Count[side] && i < StackListMax; ++i)
    if (Units[side][st.Ids[side][i]].Supplied) return true;
  return false;
}

}  // namespace

void HexControlChk() {
  // The grid outlives the call, so marks from the previous pass would otherwise count again.
  for (auto& col : ControlPresence)
    for (auto& cell : col) cell[0] = cell[1] = 0;

  for (int c = 1; c <= MapCols; ++c) {
    for (int r = 1; r <= MapRows; ++r) {
      const THexRec& h = HexArray[c][r];
      const THexStack& st = HexStacks[c][r];
      const bool both = st.Count[0] > 0 && st.Count[1] > 0;
      if (!h.Battle && both && !IsExitBoxTerrain(h.BaseTerrain)) AuditHex("Audit BH1: %2d%2d", c, r);
      if (h.Battle && (st.Count[0] == 0 || st.Count[1] == 0)) AuditHex("Audit BH0: %2d%2d", c, r);
    }
  }

  // Who stands in each quiet hex, and where a supplied side reaches beyond it.
  for (int c = 1; c <= MapCols; ++c) {
    for (int r = 1; r <= MapRows; ++r) {
      const THexRec& h = HexArray[c][r];
      if (!h.Occupied || h.Battle || IsExitBoxTerrain(h.BaseTerrain)) continue;
      const THexStack& st = HexStacks[c][r];
      // One side is expected in a hex without battle; if both have units, the Soviet count
      // decides.
      const int s = st.Count[SideSoviet] > 0 ? SideSoviet : SideGerman;
      if (st.Count[s] <= 0) continue;
      // An unsupplied stack still holds its own hex; only the reach into neighbouring hexes needs
      // supply.
      ControlPresence[c][r][s] = 1;
      if (!AnySupplied(s, st)) continue;
      for (int d = 1; d <= 6; ++d) {
        if (h.HexSide[d] & (HexsideImpassable | HexsideRestricted)) continue;
        const THexPos n = h.Neighbor[d];
        if (!IsOnMap(n)) continue;
        const THexRec& nh = HexArray[n.Col][n.Row];
        // Enemy first-list units keep their hex from being claimed from next door.
        if (HexStacks[n.Col][n.Row].Count[!s] > 0) continue;
        if (nh.BaseTerrain & (TerrainBlocked | TerrainExitBox)) continue;
        ControlPresence[n.Col][n.Row][s] = 1;
      }
    }
  }

  for (int c = 1; c <= MapCols; ++c) {
    for (int r = 1; r <= MapRows; ++r) {
      THexRec& h = HexArray[c][r];
      if (IsExitBoxTerrain(h.BaseTerrain)) {
        const int zone = FindExitZoneIndex({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)});
        // Zone 0 means that no zone was found for the box, whose Control then stays as it was.
        if (zone != 0) h.Control = ExitZones[zone].Holder;
        continue;
      }
      // A hex marked by neither side keeps its old Control, so ground that units have left stays
      // with its last holder. One marked by both becomes -1.
      const bool soviet = ControlPresence[c][r][SideSoviet], german = ControlPresence[c][r][SideGerman];
      if (soviet && german)
        h.Control = -1;
      else if (soviet)
        h.Control = SideSoviet;
      else if (german)
        h.Control = SideGerman;
    }
  }

  CalcRailSupply(SideSoviet);
  CalcRailSupply(SideGerman);
  CalcSeaSupply();
  if (ShowOwnership) MapRedrawMap();
}

void RecalcSupplySources() {
  if (IsWinter1944Scenario())
    for (int zone = 7; zone <= 10; ++zone) ApplyWinter1944Rule(zone);
  for (int zone = 1; zone <= ExitZoneCount; ++zone) UpdateExitZone(static_cast<std::int16_t>(zone));
  CalcRailSupply(SideSoviet);
  CalcRailSupply(SideGerman);
  CalcSeaSupply();
}
