/*
 * Answers what a hex or hexside allows and updates unit marks, working directly on the shared
 * model arrays. The limit functions only read them, while ResetBattleFlags and HideUnitsInHex
 * change unit records and ask for a redraw. Both walk just the first unit list of a stack, not the
 * overstacked one.
 */
#include "model/HexRules.h"

#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/UnitMove.h"

// A terrain word can carry several bits, so the order of tests decides: mountain wins over the
// rest, and forest with marsh (0x06) gives 4, not 3. Reading BaseTerrain keeps the limit free of
// weather changes.
int HexStackLimit(const THexPos& hex) {
  const std::uint16_t t = HexArray[hex.Col][hex.Row].BaseTerrain;
  if (t & TerrainMountain) return 2;
  if (t & (TerrainClear | TerrainForest | TerrainExitBox)) return 4;
  if (t & TerrainMarsh) return 3;
  return 0;
}

int HexsideLimit(const THexPos& hex, int dir) {
  if (dir < 1 || dir > 6) return 1;
  const THexRec& h = HexArray[hex.Col][hex.Row];
  const THexPos n = h.Neighbor[dir];
  if (IsOnMap(n) && IsExitBoxTerrain(HexArray[n.Col][n.Row].BaseTerrain)) return 4;
  if (Weather != WeatherMud && (h.HexSide[dir] & HexsideClear)) return 2;
  return 1;
}

bool IsHexInOrNextToCountry(const THexPos& hex, int country) {
  if (!IsOnMap(hex)) return false;
  const THexRec& h = HexArray[hex.Col][hex.Row];
  if (h.Country == country) return true;
  for (int d = 1; d <= 6; ++d) {
    const THexPos n = h.Neighbor[d];
    // An off-map neighbour is 0,0, whose empty record has Country 0, the USSR; without IsOnMap,
    // edge hexes would count as next to it.
    if (IsOnMap(n) && HexArray[n.Col][n.Row].Country == country) return true;
  }
  return false;
}

void ResetBattleFlags(int side, bool alsoRail) {
  for (int c = 1; c <= MapCols; ++c) {
    for (int r = 1; r <= MapRows; ++r) {
      const THexRec& h = HexArray[c][r];
      if (!h.Battle) continue;
      const THexStack& st = HexStacks[c][r];
      // One unit that has not entered withholds NewBattle from the whole stack: with three units
      // and one flag clear, all three become Engaged but none is given NewBattle. This needs its
      // own pass because the next loop clears BattleEntered.
      bool allEntered = true;
      for (int i = 0; i < st.Count[side] && i < StackListMax; ++i)
        if (!Units[side][st.Ids[side][i]].BattleEntered) allEntered = false;
      for (int i = 0; i < st.Count[side] && i < StackListMax; ++i) {
        TUnitRec& u = Units[side][st.Ids[side][i]];
        u.Engaged = 1;
        if (allEntered && !IsExitBoxTerrain(h.BaseTerrain)) u.NewBattle = 1;
        u.BattleEntered = 0;
      }
      const int other = !side;
      for (int i = 0; i < st.Count[other] && i < StackListMax; ++i) Units[other][st.Ids[other][i]].Engaged = 1;
    }
  }
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
    Units[side][i].InCommand = 0;
    if (alsoRail) Units[side][i].RailMoves = 0;
  }
  SetMoveAllowances(side);
  MapRedrawMap();
}

void HideUnitsInHex(const THexPos& hex) {
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  const int other = OtherSide;
  bool changed = false;
  for (int i = 0; i < st.Count[other] && i < StackListMax; ++i) {
    TUnitRec& u = Units[other][st.Ids[other][i]];
    if (u.Revealed) {
      u.Revealed = 0;
      RedrawUnitImage(&u);
      changed = true;
    }
  }
  if (changed) MapRedrawHex(hex);
}
