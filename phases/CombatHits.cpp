// The combat window's hits and step losses: who must take the next loss, the losses taken on this copy
// and those that the other copy takes.

#include <cstdio>

#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "model/Production.h"
#include "phases/CombatRules.h"

namespace {

bool RepulsedInPlay(const TUnitRec* u) { return u && u->Status == StatusOnMap; }

// Whether a candidate beats the best unit so far: more steps; at equal steps a lower value, then
// infantry, then lower attack firepower, where an HQ never wins on firepower. From the repulsed list
// an HQ never wins a tie of steps at all.
bool Stronger(const TUnitRec* u, const TUnitRec* best, int bestSteps, int bestValue, bool repulsedList) {
  if (u->Steps > bestSteps) return true;
  if (u->Steps < bestSteps || !best) return false;
  if (repulsedList && (u->Type == UnitHQ) != (best->Type == UnitHQ)) return best->Type == UnitHQ;
  if (repulsedList && u->Type == UnitHQ) return false;
  const int value = GetUnitProdVal(u, u->Steps);
  if (value != bestValue) return value < bestValue;
  const bool inf = u->Type == UnitInfantry, bestInf = best->Type == UnitInfantry;
  if (inf != bestInf) return inf;
  if (u->Type == UnitHQ) return false;
  return GetAttackFirepower(u) < GetAttackFirepower(best);
}

}  // namespace

bool AllElim(int side) {
  if (BattleListCount(side) > 0) return false;
  if (side != PhasingSide) return true;
  for (int i = 0; i < gCombat.RepulsedCount && i < MaxRepulsed; ++i) {
    const TUnitRec* u = gCombat.Repulsed[i];
    if (!u) {
      FatalError("AllElim", i, 0);
      continue;
    }
    if (RepulsedInPlay(u)) return false;
  }
  return true;
}

int CountBattleUnits(int side) {
  int n = BattleListCount(side);
  if (side == PhasingSide)
    for (int i = 0; i < gCombat.RepulsedCount && i < MaxRepulsed; ++i)
      if (RepulsedInPlay(gCombat.Repulsed[i])) ++n;
  return n;
}

TUnitRec* GetStrongestUnit(int side) {
  TUnitRec* best = nullptr;
  int bestSteps = -1, bestValue = 999;
  for (int i = 0; i < BattleListCount(side); ++i) {
    TUnitRec* u = BattleListUnit(side, i);
    if (!u) continue;
    if (Stronger(u, best, bestSteps, bestValue, false)) {
      best = u;
      bestSteps = u->Steps;
      bestValue = GetUnitProdVal(u, u->Steps);
    }
  }
  return best;
}

TUnitRec* FSRU() {
  if (gCombat.RepulsedCount < 1) {
    FatalError("FSRU1", 0, 0);
    return nullptr;
  }
  TUnitRec* best = nullptr;
  int bestSteps = -1, bestValue = 999;
  for (int i = 0; i < gCombat.RepulsedCount && i < MaxRepulsed; ++i) {
    TUnitRec* u = gCombat.Repulsed[i];
    if (!RepulsedInPlay(u)) continue;
    if (Stronger(u, best, bestSteps, bestValue, true)) {
      best = u;
      bestSteps = u->Steps;
      bestValue = GetUnitProdVal(u, u->Steps);
    }
  }
  if (!best) FatalError("FSRU2", 0, 0);
  return best;
}

TUnitRec* UnitToTakeLoss(int side) {
  if (BattleListCount(side) > 0) return GetStrongestUnit(side);
  if (side != PhasingSide || CountBattleUnits(side) == 0) return nullptr;
  return FSRU();
}

int StepsToLose(const TUnitRec* unit, int side, int hits, int divisor) {
  if (CountBattleUnits(side) != 1) return 1;
  const int paid = divisor > 0 ? hits / divisor : 0;
  const int cap = unit->Steps + (unit->Type == UnitHQ ? 1 : 0);
  return paid < cap ? paid : cap;
}

bool IsInBattle(const TUnitRec* unit, int side) {
  if (!unit || unit->Side != side) return false;
  for (int i = 0; i < BattleListCount(side); ++i)
    if (BattleListUnit(side, i) == unit) return true;
  if (side == PhasingSide)
    for (int i = 0; i < gCombat.RepulsedCount && i < MaxRepulsed; ++i)
      if (gCombat.Repulsed[i] == unit && RepulsedInPlay(unit)) return true;
  return false;
}

void StepLossText(const TUnitRec* unit, int steps, char* out, std::size_t size) {
  std::snprintf(out, size, "%.*s loses %d step%s", static_cast<int>(UnitNameOf(*unit).size()),
                UnitNameOf(*unit).data(), steps, steps > 1 ? "s" : "");
}
