/*
 * Resolves fire at a retreating unit in two stages, with the hit count passed between them by the
 * caller. RollPursuitFire only counts hits and must run while the unit's Hex is still the battle
 * hex, because it finds the firing units in that hex's stack. ApplyPursuitFire takes the steps and
 * shows the result, and its two callers remove the unit if nothing is left of it.
 */
#include "model/PursuitFire.h"

#include <cstdio>

#include "model/Dice.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/ModelState.h"
#include "model/UnitMove.h"

bool RollPursuitFire(const TUnitRec* unit, std::uint16_t* hits) {
  const int defence = GetDefenseValue(unit);
  const int own = GetMoveAllowance(unit);
  const int enemy = !unit->Side;
  int h = 0;
  bool couldFire = false;
  const THexStack& st = HexStacks[unit->Hex.Col][unit->Hex.Row];
  for (int i = 0; i < st.Count[enemy] && i < StackListMax; ++i) {
    const TUnitRec& e = Units[enemy][st.Ids[enemy][i]];
    if (e.Type == UnitHQ) continue;
    const int theirs = GetMoveAllowance(&e);
    // Faster units hit on fives and sixes, equally fast ones on sixes; slower ones roll for nothing.
    for (int step = 0; step < e.Steps; ++step) {
      // A die is rolled for each step even when the unit is too slow to hit, so the number of
      // rolls does not depend on speed.
      const int die = RollDie();
      if ((theirs > own && die >= 5) || (theirs == own && die == 6)) ++h;
    }
    if (theirs >= own) couldFire = true;
  }
  // Integer division drops the remainder: 5 hits become 1 at defence 3 and 2 at defence 2.
  if (defence == 3) h /= 3;
  if (defence == 2) h /= 2;
  *hits = static_cast<std::uint16_t>(h);
  return couldFire;
}

bool ApplyPursuitFire(TUnitRec* unit, std::uint16_t hits) {
  unit->Steps = static_cast<std::int16_t>(unit->Steps - hits);
  const bool eliminated = IsUnitEliminated(unit);
  // One longer than the name field and zero-filled, so a name that uses the full field is still
  // terminated.
  char name[UnitNameLen + 1] = {};
  for (int i = 0; i < UnitNameLen && unit->Name[i]; ++i) name[i] = unit->Name[i];
  char text[64];
  if (hits == 0)
    std::snprintf(text, sizeof text, "Pursuit Fire\n%s : No Effect", name);
  else if (eliminated)
    std::snprintf(text, sizeof text, "Pursuit Fire\n%s eliminated", name);
  else
    std::snprintf(text, sizeof text, "Pursuit Fire\n%s loses %d step%s", name, hits, hits == 1 ? "" : "s");
  if (!MapIsHexInView(unit->Hex)) MapCenterOn(unit->Hex);
  StartBlinkUnit(unit);
  ShowTempMsgDlg(text, unit->Hex, 5);
  UpdateMainWindow();
  StopBlinkUnit();
  return eliminated;
}

void PursuitFireAndCapture(TUnitRec* unit, std::uint16_t hits) {
  const bool eliminated = ApplyPursuitFire(unit, hits);
  const THexPos hex = unit->Hex;
  // The hex changes hands even with no hits; the bounds test keeps an off-map position from
  // indexing HexArray.
  if (hex.Col >= 1 && hex.Col <= MapCols && hex.Row >= 1 && hex.Row <= MapRows)
    HexArray[hex.Col][hex.Row].Control = static_cast<std::int16_t>(!unit->Side);
  if (eliminated) {
    RUFHex(unit);
    EliminateUnit(unit);
  }
  FocusMsgHandlerWindow();
}

void PursuitFireIfInPlay(TUnitRec* unit, std::uint16_t hits) {
  if (unit->Status != StatusOnMap) return;
  if (ApplyPursuitFire(unit, hits)) {
    RUFHex(unit);
    EliminateUnit(unit);
  }
}
