/*
 * Undoes a unit's move or mobilization from its record, and builds such a record for a move
 * replayed from the other copy. RecordReplayedMove has to run while the unit still stands in its
 * start hex, because it reads the hex, slot and points from there; CountReplayedMove then relies
 * on the flags and ports it stored. Both take-backs make their checks before changing anything,
 * lift the unit out of its hex, return what the move used and finish in BackToStart.
 */
#include "phases/MoveTakeBack.h"

#include "display/TitleBar.h"
#include "model/ExitZones.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/UnitMove.h"

namespace {

constexpr const char* kCantTakeBack = "Can't take back: start hex is full";

bool IsBox(const THexPos& p) {
  return IsExitBoxTerrain(HexArray[p.Col][p.Row].BaseTerrain);
}

TUnitRec* UnitOf(const TMoveUndoRec& r) {
  // The record's side and unit number are checked before they index Units, and both hexes before
  // the callers index the map arrays with them.
  if (r.Side > 1 || r.Unit < 1 || r.Unit >= UnitsPerSide) return nullptr;
  TUnitRec* u = &Units[r.Side][r.Unit];
  if (u->Status != StatusOnMap || !IsOnMap(u->Hex) || !IsOnMap(r.StartHex)) return nullptr;
  return u;
}

// With four of the side's units in the first list, the returning unit goes back as overstacked.
bool StartHexFull(const TMoveUndoRec& r) {
  return HexStacks[r.StartHex.Col][r.StartHex.Row].Count[r.Side] >= 4;
}

// Whether the start hex takes the unit back, in the list the take-back puts it in.
bool StartHexTakes(const TUnitRec* u, const TMoveUndoRec& r) {
  // The flag is set on a copy, so a refusal leaves the real unit as it was.
  TUnitRec probe = *u;
  probe.Overstacked = StartHexFull(r);
  return CanAddUnitToHex(&probe, r.StartHex);
}

// The counters stop at zero; an unsigned one would otherwise wrap round to its highest value.
void Drop(std::uint8_t& n) {
  if (n) --n;
}
void Drop(std::int16_t& n) {
  if (n > 0) --n;
}
void Drop(std::uint16_t& n) {
  if (n) --n;
}

void GiveBackPorts(const TMoveUndoRec& r) {
  if (r.ToPort >= 1 && r.ToPort <= CityCount) Drop(PortUses[r.ToPort]);
  if (r.FromPort >= 1 && r.FromPort <= CityCount) Drop(PortUses[r.FromPort]);
}

void CentreIfOutOfView(const THexPos& p) {
  if (!MapIsHexInView(p)) MapCenterOn(p);
}

// Back into its old slot of the first list, the others after it as they stood.
void RestoreSlot(TUnitRec* u, std::int16_t slot) {
  // A negative slot means the unit had no place in the first list when it left.
  if (u->Overstacked || slot < 0) return;
  THexStack& st = HexStacks[u->Hex.Col][u->Hex.Row];
  const int s = u->Side;
  // With A, B, C in slots 0 to 2, the unit added in slot 3 and an old slot of 1, C moves to 3, B
  // to 2 and the unit takes 1.
  for (int j = u->Slot; j > slot && j > 0; --j) {
    st.Ids[s][j] = st.Ids[s][j - 1];
    Units[s][st.Ids[s][j]].Slot = static_cast<std::uint16_t>(j);
  }
  if (slot < u->Slot) {
    st.Ids[s][slot] = u->Uid;
    u->Slot = static_cast<std::uint16_t>(slot);
    SetHexUnitLocs(u->Hex);
  }
}

// What both take-backs do once the unit is out of its destination.
void BackToStart(TUnitRec* u, const TMoveRecord& rec) {
  const TMoveUndoRec& r = rec.Undo;
  u->MovePoints = r.MovePoints;
  // Whether an opposing unit shows is worked out afresh from who controls the start hex, not read
  // from the record.
  if (u->Side == OtherSide) {
    const THexRec& h = HexArray[r.StartHex.Col][r.StartHex.Row];
    u->Revealed = h.Control == LocalSide;
  }
  // Worked out before AUHex puts the unit in, so that the unit is not counted against itself: with
  // three there it still joins the first list.
  u->Overstacked = StartHexFull(r);
  u->BattleEntered = 0;
  u->EntrySide = 0;
  CentreIfOutOfView(r.StartHex);
  RedrawUnitImage(u);
  AUHex(u, r.StartHex);
  RestoreSlot(u, rec.StartSlot);
  u->Engaged = r.Engaged;
  // A direction outside 1 to 6 means there is no hexside count to give back.
  if (r.LeaveDir >= 1 && r.LeaveDir <= 6) Drop(HexsideCounts[r.StartHex.Col][r.StartHex.Row][r.LeaveDir]);
  if (IsBox(r.StartHex)) UpdateExitZone(static_cast<std::int16_t>(FindExitZoneIndex(r.StartHex)));
  MapRedrawHex(r.StartHex);
}

}  // namespace

const char* TakeBackUnitMove(const TMoveRecord& rec, bool giveCommands) {
  const TMoveUndoRec& r = rec.Undo;
  TUnitRec* u = UnitOf(r);
  if (!u || !StartHexTakes(u, r)) return kCantTakeBack;
  // Copied because the steps below still need the destination after the unit has been lifted out
  // of it.
  const THexPos here = u->Hex;
  CentreIfOutOfView(here);
  RUFHex(u);
  if (r.EntryDir >= 1 && r.EntryDir <= 6) Drop(HexsideCounts[here.Col][here.Row][r.EntryDir]);
  // Leaving a box it had moved into, the zone's holder is worked out again.
  if (IsBox(here)) UpdateExitZone(static_cast<std::int16_t>(FindExitZoneIndex(here)));
  MapRedrawHex(here);
  if (giveCommands && r.CmdsSpent) {
    SideInfo[r.Side].SupremeCmds = static_cast<std::int16_t>(SideInfo[r.Side].SupremeCmds + r.CmdsSpent);
    if (r.Side == LocalSide) UpdateSupremeCmds(TitleBar);
  }
  if (r.Sea) GiveBackPorts(r);
  if (r.Rail) Drop(u->RailMoves);
  u->InCommand = r.InCommand;
  BackToStart(u, rec);
  return nullptr;
}

// Unlike TakeBackUnitMove, this leaves the destination's hexside counts and exit zone and the
// side's supreme commands alone.
const char* TakeBackMobilization(const TMoveRecord& rec) {
  const TMoveUndoRec& r = rec.Undo;
  TUnitRec* u = UnitOf(r);
  if (!u || !StartHexTakes(u, r)) return kCantTakeBack;
  const THexPos here = u->Hex;
  CentreIfOutOfView(here);
  RUFHex(u);
  MapRedrawHex(here);
  u->HQActive = 1;
  u->MobState = 0;
  ++u->Steps;
  if (r.Sea) GiveBackPorts(r);
  if (r.Rail) Drop(u->RailMoves);
  u->InCommand = rec.InCommand;
  BackToStart(u, rec);
  return nullptr;
}

void RecordReplayedMove(const TMoveRequest& q, TMoveRecord* rec) {
  const TUnitRec& u = Units[q.Side][q.Unit];
  TMoveUndoRec& r = rec->Undo;
  r = {};
  // The low 16 bits of Mode tell the kind of move; a sea move counts as available without asking
  // IsRetreatMove.
  r.Available = !((q.Mode & 0xFFFF) != MoveSea && IsRetreatMove(&u));
  r.Side = q.Side;
  r.Unit = q.Unit;
  r.StartHex = u.Hex;
  r.MovePoints = u.MovePoints;
  r.Engaged = u.Engaged;
  r.InCommand = u.InCommand;
  r.Rail = (q.Mode & 0xFFFF) == MoveRail;
  r.Sea = (q.Mode & 0xFFFF) == MoveSea;
  // -1 tells RestoreSlot to leave the order of the list alone.
  rec->StartSlot = static_cast<std::int16_t>(u.Overstacked ? -1 : u.Slot);
  rec->InCommand = u.InCommand;
  if (r.Sea) {
    r.FromPort = HexArray[u.Hex.Col][u.Hex.Row].City;
    r.ToPort = HexArray[q.Target.Col][q.Target.Row].City;
  }
}

void CountReplayedMove(const TMoveRequest& q, TReplayKind kind, TMoveRecord* rec) {
  TUnitRec& u = Units[q.Side][q.Unit];
  const TMoveUndoRec& r = rec->Undo;
  // A rail move keeps the unit's points; in the movement phase any other move, by sea too, sets
  // them to zero, while a mobilization leaves them.
  if (r.Rail)
    ++u.RailMoves;
  else if (kind == TReplayKind::Movement)
    u.MovePoints = 0;
  if (r.Sea) {
    // The same range test as in GiveBackPorts, so a port skipped here is skipped there as well.
    if (r.FromPort >= 1 && r.FromPort <= CityCount) ++PortUses[r.FromPort];
    if (r.ToPort >= 1 && r.ToPort <= CityCount) ++PortUses[r.ToPort];
  }
}
