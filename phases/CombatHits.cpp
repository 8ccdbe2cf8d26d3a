// The combat window's hits and step losses: who must take the next loss, the losses taken on this copy
// and those that the other copy takes.

#include <cstdio>

#include "display/DispArea.h"
#include "display/PromptArea.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/ModelState.h"
#include "model/Production.h"
#include "phases/CombatChecks.h"
#include "phases/CombatMessages.h"
#include "phases/CombatPhase.h"
#include "phases/CombatRules.h"

namespace {

// Tolerates a null entry, so callers may pass slots of the repulsed list unchecked. A unit that
// has left the map stays in the list but no longer counts.
bool RepulsedInPlay(const TUnitRec* u) {
  return u && u->Status == StatusOnMap;
}

// Whether a candidate beats the best unit so far: more steps; at equal steps a lower value, then
// infantry, then lower attack firepower, where an HQ never wins on firepower. From the repulsed list
// an HQ never wins a tie of steps at all.
bool Stronger(const TUnitRec* u, const TUnitRec* best, int bestSteps, int bestValue, bool repulsedList) {
  // More steps wins before anything else is looked at. With the callers' starting value of -1
  // steps, the first unit with 0 or more steps wins here, which sets best before the later lines
  // read it.
  if (u->Steps > bestSteps) return true;
  if (u->Steps < bestSteps || !best) return false;
  // A unit that is no HQ displaces an HQ of equal steps and never the other way round; between two
  // HQs the earlier one stays.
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

// The two sides are judged differently: the non-phasing side is gone once its battle list is
// empty, while the phasing side lasts as long as one repulsed unit is still on the map.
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

// A candidate must beat the best so far, so units equal in every test leave the first of the list
// in place and list order settles the choice.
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

// Expects at least one repulsed unit on the map. An empty list, or one whose units have all left
// the map, is reported as fatal, so UnitToTakeLoss counts the units before it calls here.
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

// Units on the battle list take losses first; the repulsed ones are drawn on only when that list
// is empty. Returns null when the side has nothing left.
TUnitRec* UnitToTakeLoss(int side) {
  if (BattleListCount(side) > 0) return GetStrongestUnit(side);
  if (side != PhasingSide || CountBattleUnits(side) == 0) return nullptr;
  return FSRU();
}

// While several units remain, each loss is one step, so the choice of unit is made afresh every
// time. A lone unit pays all whole losses at once: 7 hits at divisor 3 give 2 steps, and 1 hit is
// left over. An HQ's cap is one above its steps, so an HQ of 0 steps can still lose 1.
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
  // The name is printed by length, and the precision argument of printf must be an int, hence the
  // cast. A text too long for the buffer is cut and still terminated.
  std::snprintf(out, size, "%.*s loses %d step%s", static_cast<int>(UnitNameOf(*unit).size()), UnitNameOf(*unit).data(),
                steps, steps > 1 ? "s" : "");
}

// The window.

namespace {
constexpr std::uint8_t M0 = 1, M2 = 4, M3 = 8;
}  // namespace

// Waits for losses chosen by the other copy. The counter is kept by pointer and reduced later by
// GetUnitHits, so it must outlive the wait.
void TCombatPhase::StartGetHits(int side, std::int16_t* counter, int divisor, UINT next) {
  ChkCombatMode("SGH", M0 | M3);
  CombatState = CombatStateGetHits;
  NextStep = static_cast<std::uint16_t>(next);
  WaitHits = counter;
  WaitDivisor = static_cast<std::int16_t>(divisor);
  WaitSide = static_cast<std::uint16_t>(side);
  // The copy that takes the losses takes none from a side that is gone: both go on at once.
  if (*counter < divisor || AllElim(side)) {
    PostNextStep(next);
    return;
  }
  ShowPrompt(side == gCombat.CurBattle->DefSide ? "Defender taking losses" : "Attacker taking losses");
  WaitForMessage();
}

// Expects StepLossBuf to hold the reported loss. Two steps at divisor 3 bring a counter of 7 down
// to 1, which is too little for another loss, so the phase moves on.
void TCombatPhase::GetUnitHits() {
  ChkCombatMode("GUH", M0 | M3);
  ShowStepLoss();
  ApplyStepLoss();
  *WaitHits = static_cast<std::int16_t>(*WaitHits - StepLossBuf.Steps * WaitDivisor);
  if (*WaitHits < 0) {
    FatalError("GetUnitHits", *WaitHits, WaitDivisor);
    *WaitHits = 0;
  }
  // As the copy that took the loss: hits against a side that is gone lapse.
  if (AllElim(WaitSide)) *WaitHits = 0;
  Pause(5);
  if (!AllElim(WaitSide) && *WaitHits >= WaitDivisor)
    WaitForMessage();
  else
    PostNextStep(NextStep);
}

// The losing side's own player picks units through ApplyHits, except in resolve mode; otherwise
// the losses are taken here in a loop. The target fields are set before the early exit and the
// loop because TakeHits works from them.
void TCombatPhase::StartApplyHits(int side, std::int16_t* counter, int divisor, UINT next) {
  ChkCombatMode("SAH", M0 | M2);
  CombatState = CombatStateApplyHits;
  NextStep = static_cast<std::uint16_t>(next);
  LossSide = static_cast<std::uint16_t>(side);
  LossHits = counter;
  LossDivisor = static_cast<std::int16_t>(divisor);
  if (*counter < divisor || AllElim(side)) {
    if (Mode == CombatModeResolve) Pause(5);
    PostNextStep(next);
    return;
  }
  if (Mode == CombatModeResolve) {
    ShowPrompt(side == gCombat.CurBattle->DefSide ? "Defender taking losses" : "Attacker taking losses");
    Pause(3);
  }
  if (side == LocalSide && Mode != CombatModeResolve) {
    ShowBattleUnits();
    ShowPrompt("Select unit to take loss");
    return;
  }
  // Each loss takes at least one step, so this ends.
  while (*LossHits >= LossDivisor && !AllElim(side)) {
    TUnitRec* unit = UnitToTakeLoss(side);
    if (!unit) break;
    TakeHits(unit);
  }
  PostNextStep(next);
}

// Handles one pick by the player. A refused pick shows the reason and changes nothing, so the
// player can choose again; the next step is posted only once no whole loss is left or the side is
// gone.
void TCombatPhase::ApplyHits(TUnitRec* unit) {
  if (!LossHits || !unit || AllElim(LossSide) || *LossHits < LossDivisor) return;
  if (!UnitToTakeLoss(LossSide)) {
    FatalError("ApplyHits", LossSide, *LossHits);
    AbandonBattle();
    return;
  }
  if (const char* refusal = LossPickCheck(unit, LossSide)) {
    ShowErrWn(refusal);
    return;
  }
  TakeHits(unit);
  if (!AllElim(LossSide) && *LossHits >= LossDivisor) return;
  PostNextStep(NextStep);
}

void TCombatPhase::TakeHits(TUnitRec* unit) {
  // Only a unit of the losing side in the battle takes a loss.
  if (unit->Side != LossSide || !IsInBattle(unit, LossSide)) {
    // Clearing the counter also ends the loop in StartApplyHits, which would otherwise offer the
    // same unit again.
    FatalError("TakeHits", unit->Side, unit->Uid);
    *LossHits = 0;
    return;
  }
  // Must be worked out before the loss is applied, since it depends on the unit's present steps
  // and on how many units remain.
  int steps = StepsToLose(unit, LossSide, *LossHits, LossDivisor);
  if (steps < 1) steps = 1;
  StepLossBuf = {static_cast<std::uint8_t>(unit->Side), static_cast<std::uint8_t>(unit->Uid),
                 static_cast<std::uint8_t>(steps)};
  ShowStepLoss();
  *LossHits = static_cast<std::int16_t>(*LossHits - steps * LossDivisor);
  std::uint8_t buf[MsgStepLossLen];
  // The message goes out before the loss is applied here. DecodeStepLossMsg compares the steps
  // with the state before the loss.
  EncodeStepLossMsg(StepLossBuf, buf);
  SendMsgAndWait(MsgStepLoss, MsgStepLossLen, buf);
  ApplyStepLoss();
  if (unit->Side != LocalSide) DispEnemyUnit(unit);
  if (AllElim(LossSide)) *LossHits = 0;
  if (PlayMode == ModePBEM) Pause(5);
}

void TCombatPhase::ShowStepLoss() {
  // The mask and the remainder keep both indexes inside the Units table.
  TUnitRec* unit = &Units[StepLossBuf.Side & 1][StepLossBuf.Uid % UnitsPerSide];
  if (unit->Side != LocalSide) DispEnemyUnit(unit);
  char text[48];
  StepLossText(unit, StepLossBuf.Steps, text, sizeof text);
  SetTitleMsg1(text);
}

void TCombatPhase::ApplyStepLoss() {
  TUnitRec* unit = &Units[StepLossBuf.Side & 1][StepLossBuf.Uid % UnitsPerSide];
  // Blinking stops before the unit changes and starts again only if it survives, after its image
  // and hex are redrawn.
  StopBlinkUnit();
  unit->Steps = static_cast<std::int16_t>(unit->Steps - StepLossBuf.Steps);
  if (IsUnitEliminated(unit)) {
    SetTitleMsg2("Unit eliminated");
    // Must come before EliminateUnit, while the unit's status and hex are still those it had on
    // the map.
    if (unit->Status == StatusOnMap) RUFHex(unit);
    EliminateUnit(unit);
    if (unit->Side == LocalSide) ShowBattleUnits();
    return;
  }
  RedrawUnitImage(unit);
  MapRedrawHex(unit->Hex);
  StartBlinkUnit(unit);
  if (unit->Side == LocalSide) DUIBH(unit);
}

void TCombatPhase::ShowBattleUnits() {
  if (!DispArea) return;
  if (BattleListCount(LocalSide) > 0) {
    DispArea->DisplayHexUnits(LocalSide, &gCombat.BattleHex);
    return;
  }
  DispArea->ClearAll();
  if (LocalSide != PhasingSide) return;
  for (int i = 0; i < gCombat.RepulsedCount && i < StackListMax; ++i) {
    TUnitRec* u = gCombat.Repulsed[i];
    // The slot is the index in the repulsed list, so units that have left the map leave gaps and
    // the others keep their places.
    if (u && u->Status == StatusOnMap) DispArea->DisplayUnitInSlot(u, static_cast<std::int16_t>(i));
  }
}

// Redraws one slot when the unit stands in the battle hex and the list is on show; otherwise its
// Slot does not match what is displayed, and the whole display is rebuilt.
void TCombatPhase::DUIBH(TUnitRec* unit) {
  if (!unit || unit->Side != LocalSide) {
    FatalError("DUIBH1", unit ? unit->Side : -1, 0);
    return;
  }
  if (!DispArea) return;
  if (BattleListCount(LocalSide) > 0 && unit->Hex == gCombat.BattleHex)
    DispArea->DisplayUnitInSlot(unit, static_cast<std::int16_t>(unit->Slot));
  else
    ShowBattleUnits();
}
