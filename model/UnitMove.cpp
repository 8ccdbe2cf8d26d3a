/*
 * Hands out move points and plays moves along a path that is already found. A request is validated
 * first, then pursuit fire is settled, the unit leaves its stack, is drawn along the path and
 * joins the stack of the target. Moves of both sides run through the same code, but only the local
 * side rolls pursuit fire and sends messages.
 */
#include "model/UnitMove.h"

#include "model/ExitZones.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/HexRules.h"
#include "model/ModelState.h"
#include "model/MoveMessages.h"
#include "model/MoveRules.h"
#include "model/PathSearch.h"
#include "model/PursuitFire.h"

const std::uint16_t MoveAllowanceTable[3][7] = {
    {0, 2, 2, 3, 3, 3, 1},  // dry
    {0, 1, 1, 1, 1, 2, 1},  // mud
    {0, 1, 1, 2, 2, 2, 1},  // snow
};

std::uint16_t GetMoveAllowance(const TUnitRec* unit) {
  // Overrides the table for every German type: armor, which has 2 in snow, gets 1 in the winter of
  // 1941.
  if (unit->Side == SideGerman && Weather == WeatherSnow && SeasonYear == 1941 && Season == SeasonWinter) return 1;
  // Guards both table indices; a weather or type outside the table gives no movement.
  if (Weather > WeatherSnow || unit->Type > UnitTypeMax) return 0;
  return MoveAllowanceTable[Weather][unit->Type];
}

void SetMoveAllowances(int side) {
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[side][i];
    u.MovePoints = GetMoveAllowance(&u);
    RedrawUnitImage(&u);
  }
}

void ResetHexsideCounts(int side) {
  // The counts are not kept per side, so this clears both sides' crossings although only one side
  // regains move points.
  for (auto& col : HexsideCounts)
    for (auto& cell : col)
      for (auto& n : cell) n = 0;
  SetMoveAllowances(side);
}

bool IsRetreatMove(const TUnitRec* unit) {
  if (!IsOnMap(unit->Hex) || !HexArray[unit->Hex.Col][unit->Hex.Row].Battle) return false;
  const int s = unit->Side;
  const THexStack& st = HexStacks[unit->Hex.Col][unit->Hex.Row];
  int engaged = 0;
  for (int i = 0; i < st.Count[s] && i < StackListMax; ++i)
    if (Units[s][st.Ids[s][i]].Engaged) ++engaged;
  return engaged == 1;
}

bool IsPlayableMove(const TMoveRequest* q) {
  // These tests come before the lookup because Side and Unit are used as array indices.
  if (q->Side > 1 || q->Unit < 1 || q->Unit >= UnitsPerSide || q->Unit > SideInfo[q->Side].UnitCount) return false;
  const TUnitRec& u = Units[q->Side][q->Unit];
  if (u.Status != StatusOnMap || !IsOnMap(u.Hex) || !IsOnMap(q->Target)) return false;
  if (q->Target == u.Hex) return true;
  if (q->PathLen < 1 || q->PathLen > MoveDepthMax || q->FirstDir > 6 || q->EntryDir > 6) return false;
  // Path[0] is the starting hex, so a path of length 3 uses entries 0 to 3.
  if (!(q->Path[0] == u.Hex) || !(q->Path[q->PathLen] == q->Target)) return false;
  for (int k = 1; k <= q->PathLen; ++k) {
    if (!IsOnMap(q->Path[k])) return false;
    // ExecuteUnitMove enters the target wherever it meets it on the path, so an earlier occurrence
    // would add the unit twice.
    if (k < q->PathLen && q->Path[k] == q->Target) return false;
  }
  // Leaving its hex first, the unit goes into its side's first list of the target.
  TUnitRec arriving = u;
  // Changed on a copy, so the test leaves the real unit alone. ExecuteUnitMove clears the same
  // flag before adding the unit.
  arriving.Overstacked = 0;
  return CanAddUnitToHex(&arriving, q->Target);
}

bool ExecuteUnitMove(TMoveRequest* q, TMoveUndoRec* undo) {
  StopBlinkUnit();
  if (!IsPlayableMove(q)) return false;
  const int s = q->Side;
  TUnitRec* u = &Units[s][q->Unit];
  if (q->Target == u->Hex) return true;
  const THexPos start = u->Hex;

  if (s == LocalSide && q->Mode != MoveSea && IsRetreatMove(u)) {
    if (undo) undo->Available = 0;
    std::uint16_t hits = 0;
    if (RollPursuitFire(u, &hits)) {
      if (PlayMode != ModePBEM) {
        PursuitFireAndCapture(u, hits);
      } else {
        SetTitleMsg1("Unit subject to pursuit fire");
        Delay(4);
        // Hands the hex to the other side: !s turns 0 into 1 and 1 into 0.
        HexArray[start.Col][start.Row].Control = static_cast<std::int16_t>(!s);
      }
      std::uint8_t msg[MsgPursuitFireLen];
      // The message has one byte for the hits, so 300 would be sent as 255.
      EncodePursuitFireMsg({static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(q->Unit),
                            static_cast<std::uint8_t>(hits > 255 ? 255 : hits)},
                           msg);
      SendMsgAndWait(MsgPursuitFire, MsgPursuitFireLen, msg);
      // An eliminated unit goes no further. The request still counts as played, but no move
      // message follows the pursuit fire message.
      if (PlayMode != ModePBEM && u->Status == StatusEliminated) {
        HideUnitsInHex(start);
        return true;
      }
    }
  }

  if (HexArray[start.Col][start.Row].Battle) {
    // Read before the unit is removed, so a count of 1 means the hex is about to lose its last
    // local unit.
    if (s == LocalSide && HexStacks[start.Col][start.Row].Count[LocalSide] == 1) HideUnitsInHex(start);
    if (q->FirstDir != 0) {
      ++HexsideCounts[start.Col][start.Row][q->FirstDir];
      if (undo) undo->LeaveDir = q->FirstDir;
    }
  }
  // Must precede the loop, which overwrites the unit's Hex while its old stack would still list
  // it.
  RUFHex(u);

  for (int k = 1; k <= q->PathLen; ++k) {
    const THexPos p = q->Path[k];
    if (!(p == q->Target)) {
      // Hexes on the way only set the position for drawing; the unit joins no list there. With a
      // length of 3, entries 1 and 2 are passed and entry 3 is entered.
      u->Hex = p;
      if (MapIsHexInView(p)) {
        if (MapZoom() == 1)
          u->TacOfs = TacCentreOfs;
        else
          u->OpOfs = OpCentreOfs;
        DrawUnitOnMap(u);
        Delay(2);
        MapRedrawHex(p);
      }
      continue;
    }
    THexRec& h = HexArray[p.Col][p.Row];
    if (s == OtherSide) {
      // An enemy move stays face down unless it joins a battle in a hex the local side holds.
      u->Revealed = 0;
      const THexStack& st = HexStacks[p.Col][p.Row];
      if (h.Control == LocalSide) {
        for (int i = 0; i < st.Count[s] && i < StackListMax; ++i)
          if (Units[s][st.Ids[s][i]].Engaged) u->Revealed = 1;
      }
    }
    u->InCommand = 0;
    RedrawUnitImage(u);
    u->Overstacked = 0;
    if (!AUHex(u, p)) {
      // Checked above; should the lists still refuse, the unit goes back where it stood.
      u->Hex = start;
      AUHex(u, start);
      return false;
    }
    // h refers to the live hex, so this sees the battle flag as it stands after the unit was
    // added.
    if (h.Battle) {
      ++HexsideCounts[p.Col][p.Row][q->EntryDir];
      u->BattleEntered = 1;
      u->EntrySide = q->EntryDir;
      if (undo) undo->EntryDir = q->EntryDir;
    }
    if (IsExitBoxTerrain(h.BaseTerrain)) UpdateExitZone(static_cast<std::int16_t>(FindExitZoneIndex(p)));
    Delay(2);
  }

  // Only local moves are sent, so playing the opponent's move does not echo it back.
  if (s == LocalSide) {
    std::uint8_t msg[MsgUnitMoveLen];
    EncodeUnitMoveMsg(*q, msg);
    SendMsg(MsgUnitMove, MsgUnitMoveLen, msg);
  }
  return true;
}
