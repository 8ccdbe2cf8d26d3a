// The combat window's resolution: repulses, the end of a battle on each copy, pursuit fire in the
// resolver, and the rules that run when the phase ends.

#include <cstdio>

#include "display/DispArea.h"
#include "display/PromptArea.h"
#include "model/ExitZones.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HexControl.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "model/PursuitFire.h"
#include "model/Satellites.h"
#include "phases/CombatChecks.h"
#include "phases/CombatMessages.h"
#include "phases/CombatPhase.h"
#include "phases/CombatRules.h"
#include "phases/PursuitHits.h"

namespace {
constexpr int CityBucharest = 11;
constexpr int ZoneRomania = 9, ZoneRomaniaSouth = 10;
}  // namespace

// Goes through the phasing side's first list in the battle hex for the unit with the fewest steps,
// and lets the lower attack firepower settle equal steps. Both tests are strict, so on a full tie
// the earlier slot keeps its place. With steps and firepower 3/2, 2/3 and 2/1 the pick moves to
// the second unit on steps, then to the third on firepower.
TUnitRec* GWeakU() {
  TUnitRec* best = nullptr;
  int bestSteps = 99, bestFire = 4;
  const int side = PhasingSide;
  for (int i = 0; i < BattleListCount(side); ++i) {
    TUnitRec* u = BattleListUnit(side, i);
    if (!u) continue;
    const int fire = GetAttackFirepower(u);
    if (u->Steps < bestSteps || (u->Steps == bestSteps && fire < bestFire)) {
      best = u;
      bestSteps = u->Steps;
      bestFire = fire;
    }
  }
  if (!best) FatalError("GWeakU", gCombat.BattleHex.Col, gCombat.BattleHex.Row);
  return best;
}

// Only works out the result: the unit and the hits change later, in ShowRepulse. The unit goes
// back across its EntrySide; if it can't, it is eliminated and its steps pay for attacker hits, up
// to the hits there are. A unit with 3 steps absorbs 3 of 5 hits, or 2 of 2.
TRepulseMsg PlanRepulse(const TUnitRec* unit, int attHits) {
  TRepulseMsg m;
  m.Side = static_cast<std::uint8_t>(unit->Side);
  m.Uid = static_cast<std::uint8_t>(unit->Uid);
  const THexPos& from = gCombat.BattleHex;
  THexPos to{};
  if (IsHexDirection(unit->EntrySide) && IsOnMap(from)) to = HexArray[from.Col][from.Row].Neighbor[unit->EntrySide];
  m.To = to;
  bool open = IsOnMap(to);
  if (open) {
    const THexRec& h = HexArray[to.Col][to.Row];
    const THexStack& st = HexStacks[to.Col][to.Row];
    const int enemy = !unit->Side;
    // No way back into sea or a blocked hex, into enemy units, or into a full list.
    if (h.Terrain & (TerrainSea | TerrainBlocked)) open = false;
    if (st.Count[enemy] > 0 || st.OverCount[enemy] > 0) open = false;
    if (!CanAddUnitToHex(unit, to)) open = false;
  }
  if (!open) {
    m.Eliminated = 1;
    const int steps = unit->Steps < 0 ? 0 : unit->Steps;
    const int absorbed = attHits < 0 ? 0 : (attHits <= steps ? attHits : steps);
    m.Absorbed = static_cast<std::uint8_t>(absorbed > 255 ? 255 : absorbed);
  }
  return m;
}

bool BucharestRuleApplies() {
  const THexPos hex = CityTable[CityBucharest].Hex;
  return IsOnMap(hex) && HexArray[hex.Col][hex.Row].Control == SideSoviet && ExitZones[ZoneRomania].Owner == SideGerman;
}

bool IsRomanianSatellite(const TUnitRec* unit) {
  int country = -1;
  return GetSatelliteCountry(unit, &country) && country == CountryRomania;
}

// The window.

namespace {
// Masks for ChkCombatMode, one bit per combat mode as 1 << mode: local 0 gives 1, resolve 2 gives
// 4, replay 3 gives 8.
constexpr std::uint8_t M0 = 1, M2 = 4, M3 = 8;
}  // namespace

void TCombatPhase::AddRepulsed(TUnitRec* unit) {
  if (gCombat.RepulsedCount < MaxRepulsed) gCombat.Repulsed[gCombat.RepulsedCount++] = unit;
}

// Takes one picked attacker at a time and returns to wait for the next pick. When the repulses are
// used up or the attackers' list is empty, the remaining attacker hits are applied and the
// defender's fire segment follows.
void TCombatPhase::PickRepulsedUnit(TUnitRec* unit) {
  ChkCombatMode("GRU", M0);
  BattleRec& b = *gCombat.CurBattle;
  if (!unit || AllElim(b.AttSide) || BattleListCount(b.AttSide) == 0 || RepulsesDone >= b.Repulses) return;
  if (const char* refusal = RepulsePickCheck(unit)) {
    ShowErrWn(refusal);
    return;
  }
  ApplyRepulse(unit);
  ++RepulsesDone;
  // With Repulses at 2 and three attackers in the list, the first pick stops here with
  // RepulsesDone at 1, and the second goes on to the hits.
  if (BattleListCount(b.AttSide) > 0 && RepulsesDone < b.Repulses) return;
  StartApplyHits(b.AttSide, &b.AttHits, 1, WM_DEFFIRESEG);
}

// The plan must be made first, while the unit still stands in the battle hex. It stays in
// RepulseBuf, from which both ShowRepulse and the message are made, so the other copy gets the
// same outcome instead of working out its own.
void TCombatPhase::ApplyRepulse(TUnitRec* unit) {
  ChkCombatMode("APR", M0 | M2);
  BattleRec& b = *gCombat.CurBattle;
  RepulseBuf = PlanRepulse(unit, b.AttHits);
  if (!RepulseBuf.Eliminated) AddRepulsed(unit);
  ShowRepulse();
  std::uint8_t buf[MsgRepulseLen];
  EncodeRepulseMsg(RepulseBuf, buf);
  SendMsgAndWait(MsgRepulse, MsgRepulseLen, buf);
  if (Mode == CombatModeLocal) ShowBattleUnits();
}

// Carries out the repulse held in RepulseBuf, for the copy that planned it and for the one that
// received it.
void TCombatPhase::ShowRepulse() {
  BattleRec& b = *gCombat.CurBattle;
  TUnitRec* unit = &Units[RepulseBuf.Side & 1][RepulseBuf.Uid % UnitsPerSide];
  char text[48];
  std::snprintf(text, sizeof text, "%.*s repulsed%s", static_cast<int>(UnitNameOf(*unit).size()),
                UnitNameOf(*unit).data(), RepulseBuf.Eliminated ? " (Elim)" : "");
  // Steps lost with an eliminated unit count against the hits, so the other attackers don't pay
  // for them again: 5 hits less 3 absorbed leave 2. PlanRepulse leaves Absorbed at 0 for a unit
  // that gets back.
  b.AttHits = static_cast<std::int16_t>(b.AttHits - RepulseBuf.Absorbed);
  SetTitleMsg2(text);
  RUFHex(unit);
  // The way back was asked before the unit left: a hex that still refuses it eliminates it, so no
  // unit is left in no list.
  if (RepulseBuf.Eliminated || !AUHex(unit, RepulseBuf.To)) EliminateUnit(unit);
  if (PlayMode == ModePBEM) Pause(7);
}

// Plays one received repulse. It then ends the battle if no attacker is left in it, goes on to the
// attacker's hits after the last repulse, or waits for the next message.
void TCombatPhase::ReplayRepulse() {
  ChkCombatMode("RAU", M0 | M3);
  BattleRec& b = *gCombat.CurBattle;
  TUnitRec* unit = &Units[RepulseBuf.Side & 1][RepulseBuf.Uid % UnitsPerSide];
  // Added even when the message says eliminated, unlike in ApplyRepulse; NPBCleanup looks at the
  // unit's status before it touches it.
  AddRepulsed(unit);
  if (Mode == CombatModeLocal) DispEnemyUnit(unit);
  ShowRepulse();
  if (AllElim(b.AttSide)) {
    UpdateMainWindow();
    FlashPrompt("Attacking units eliminated", 7);
    if (Mode == CombatModeReplay)
      BattleDone();
    else
      NPBCleanup();
    return;
  }
  ++RepulsesDone;
  // The sender stops repulsing when no attacker is left in the hex's list.
  if (RepulsesDone >= b.Repulses || BattleListCount(b.AttSide) == 0) {
    ShowBattleUnits();
    StartGetHits(b.AttSide, &b.AttHits, 1, AfterRepulseStep);
  } else {
    WaitForMessage();
  }
}

// Clears the battle from this copy's display, conceals the repulsed attackers again where they now
// stand, and only then waits for the opponent. The replaying copy ends its battle with BattleDone
// instead.
void TCombatPhase::NPBCleanup() {
  ChkCombatMode("NBC", M0 | M2);
  ClearPrompt();
  StopBlinkUnit();
  ShownUnit = nullptr;
  Invalidate();
  for (int i = 0; i < gCombat.RepulsedCount && i < MaxRepulsed; ++i) {
    TUnitRec* u = gCombat.Repulsed[i];
    if (!u || u->Side != PhasingSide) {
      FatalError("NPBCleanup", i, 0);
      continue;
    }
    if (u->Status == StatusOnMap && u->Revealed) {
      u->Revealed = 0;
      RedrawUnitImage(u);
      MapRedrawHex(u->Hex);
    }
  }
  SetFrame(gCombat.BattleHex, false);
  ClearStrikeMark(gCombat.BattleHex);
  HideBattleUnits(gCombat.BattleHex);
  if (Mode == CombatModeResolve) Pause(5);
  WaitForOpponent();
}

void TCombatPhase::RevealBattleUnits(const THexPos& hex) {
  if (!IsOnMap(hex)) return;
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < st.Count[side] && i < StackListMax; ++i) {
      TUnitRec& u = Units[side][st.Ids[side][i] % UnitsPerSide];
      if (!u.Revealed) {
        u.Revealed = 1;
        RedrawUnitImage(&u);
      }
    }
  MapRedrawHex(hex);
}

void TCombatPhase::HideBattleUnits(const THexPos& hex) {
  if (!IsOnMap(hex)) return;
  const THexRec& h = HexArray[hex.Col][hex.Row];
  // The units stay revealed only while the hex still has a battle and OtherSide does not control
  // it. If the battle is over, or OtherSide holds the hex, they are concealed.
  if (!(h.Battle && h.Control != OtherSide)) {
    const THexStack& st = HexStacks[hex.Col][hex.Row];
    for (int i = 0; i < st.Count[OtherSide] && i < StackListMax; ++i) {
      TUnitRec& u = Units[OtherSide][st.Ids[OtherSide][i] % UnitsPerSide];
      u.Revealed = 0;
      RedrawUnitImage(&u);
    }
  }
  MapRedrawHex(hex);
}

void TCombatPhase::CheckBucharest() {
  ChkCombatMode("BUC", M0 | M2 | M3);
  if (!BucharestRuleApplies()) return;
  int eliminated = 0;
  // Unit numbers start at 1, so the last valid one is UnitsPerSide - 1, and the inclusive loop
  // below needs that cap.
  const int count = SideInfo[SideGerman].UnitCount < UnitsPerSide ? SideInfo[SideGerman].UnitCount : UnitsPerSide - 1;
  for (int i = 1; i <= count; ++i) {
    TUnitRec& u = Units[SideGerman][i];
    if (u.Status != StatusOnMap || !IsRomanianSatellite(&u)) continue;
    RUFHex(&u);
    EliminateUnit(&u);
    ++eliminated;
  }
  // Taking zone 9 from the Germans makes BucharestRuleApplies false, so the elimination does not
  // run again at the next check. This happens even when no Romanian unit was on the map.
  ExitZones[ZoneRomania].Owner = ExitZones[ZoneRomaniaSouth].Owner = -1;
  HexControlChk();
  if (eliminated) {
    SetTitleMsg1("Bucharest captured!");
    SetTitleMsg2("Romanian units eliminated");
    Pause(6);
    ClearTitleMsg1();
    ClearTitleMsg2();
  }
}

// Clears MobState for the side's whole HQ range, then charges each active HQ one step. A blitz HQ
// pays too but stays active.
void TCombatPhase::DeactivateHQs() {
  const int side = PhasingSide;
  const TSideRec& info = SideInfo[side];
  const auto valid = [](int i) { return i >= 1 && i < UnitsPerSide; };
  for (int i = info.FirstHQ; i <= info.LastHQ; ++i)
    if (valid(i)) Units[side][i].MobState = 0;
  bool any = false;
  for (int i = info.FirstHQ; i <= info.LastHQ; ++i) {
    if (!valid(i)) continue;
    TUnitRec& hq = Units[side][i];
    if (!hq.HQActive) continue;
    if (!any) SetTitleMsg1("Deactivating HQ's...");
    any = true;
    if (!hq.HQBlitz) {
      hq.HQActive = 0;
      if (!IsPhasingCopy() && hq.Status == StatusOnMap) {
        const THexPos at = hq.Hex;
        const THexStack& st = HexStacks[at.Col][at.Row];
        // An HQ standing among enemy units in a hex its own side doesn't control stays revealed on
        // the copy that doesn't choose the battles.
        const bool enemyThere = st.Count[NonPhasingSide] > 0 && HexArray[at.Col][at.Row].Control != PhasingSide;
        if (!enemyThere) hq.Revealed = 0;
      }
    }
    hq.AirStrike = 0;
    // Tested before the step is taken: an HQ with 1 step drops to 0 and survives, and is
    // eliminated only if it is active with 0 steps at a later call.
    if (hq.Steps <= 0) {
      if (hq.Status == StatusOnMap) RUFHex(&hq);
      EliminateUnit(&hq);
    } else {
      --hq.Steps;
      RedrawUnitImage(&hq);
      if (hq.Status == StatusOnMap) MapRedrawHex(hq.Hex);
    }
  }
  if (any) {
    Pause(5);
    ClearTitleMsg1();
  }
}

// The count is an exclusive upper bound on unit numbers, starting at 1. A negative entry means
// nothing is pending, while an entry of 0 is still passed on.
void TCombatPhase::ApplyPendingPursuitHits() {
  for (int i = 1; i < PendingPursuitHitCount && i < UnitsPerSide; ++i)
    if (PendingPursuitHits[i] >= 0)
      PursuitFireIfInPlay(&Units[OtherSide][i], static_cast<std::uint16_t>(PendingPursuitHits[i]));
}
