// The combat window's air-strike allocation: picking an activated HQ and its battle hex, the map marks,
// "Next HQ", "End Air" and taking a strike back.

#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "phases/CombatRules.h"

bool HQCanReachBattle(int hqIndex) {
  const int side = PhasingSide;
  if (hqIndex < 1 || hqIndex >= UnitsPerSide) return false;
  const TUnitRec& hq = Units[side][hqIndex];
  for (int i = 1; i <= NumBattles; ++i)
    if (HexDistance(hq.Hex, BattleTbl[i].Hex) <= hq.HQValue) return true;
  return false;
}

int CountActivatedHQs(int side) {
  int n = 0;
  for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ; ++i)
    if (i >= 1 && i < UnitsPerSide && Units[side][i].HQActive) ++n;
  return n;
}
