/*
 * Decides whether units may be selected, moved or mobilized, and whether the other copy's messages
 * may be replayed. Most checks return null to accept or a text giving the first rule broken, so
 * the order of the tests decides which text appears. A selection check fills a choice record, the
 * destination check completes it and, as its last step, has the path search build the move request
 * that is then played. Sea and exit zone moves skip the search and get a one-step path. The checks
 * read the shared map, stack and zone tables but move no unit.
 */
#include "phases/MoveChecks.h"

#include "model/ExitZones.h"
#include "model/GameHost.h"
#include "model/HQCommand.h"
#include "model/HexGeometry.h"
#include "model/HexRules.h"
#include "model/ModelState.h"
#include "model/MoveMessages.h"
#include "model/MoveRules.h"
#include "model/PathSearch.h"
#include "model/Satellites.h"
#include "model/SeaZones.h"
#include "model/UnitMove.h"

namespace {

constexpr int CityVentspils = 36;  // a port of zones 1 and 2

const THexRec& At(const THexPos& p) {
  return HexArray[p.Col][p.Row];
}
bool IsBox(const THexPos& p) {
  return IsExitBoxTerrain(At(p).BaseTerrain);
}
// SupplyMap is kept per side, so the same hex can count as rail for one side and not for the
// other.
bool HasRail(const THexPos& p, int side) {
  return (SupplyMap[p.Col][p.Row][side] & SupplyRail) != 0;
}
// Both lists count, so a hex whose enemies stand only in the second list is still occupied. The
// side must be 0 or 1 for the negation to give the opponent.
int EnemyUnitsIn(const THexPos& p, int side) {
  const THexStack& st = HexStacks[p.Col][p.Row];
  return st.Count[!side] + st.OverCount[!side];
}
// Zones count from 1, which leaves 0 free to mean no zone.
bool ValidZone(int z) {
  return z >= 1 && z <= SeaZoneCount;
}
bool ValidExitZone(int z) {
  return z >= 1 && z <= ExitZoneCount;
}

TMoveRequest RequestFor(const TUnitRec* u, const THexPos& target, std::uint32_t mode) {
  TMoveRequest q;
  q.Mode = mode;
  q.Side = u->Side;
  q.Unit = u->Uid;
  q.Target = target;
  return q;
}

// Sea and zone moves go one step, unsearched.
void OneStepPath(TMoveRequest* q, const THexPos& from) {
  // A length of 1 means one step and thus two path entries, the start and the target. Result is
  // set to reached by hand because no search will set it.
  q->PathLen = 1;
  q->Path[0] = from;
  q->Path[1] = q->Target;
  q->FirstDir = 0;
  q->Result = MoveReached;
}

// A zone is linked to itself. Otherwise only direct links count; there is no passage through a
// third zone.
bool ZonesLinked(int side, int from, int to) {
  if (from == to) return true;
  int linked[2];
  const int n = GetLinkedSeaZones(side, from, linked);
  for (int i = 0; i < n; ++i)
    if (linked[i] == to) return true;
  return false;
}

// Rail is tested before ZoneMove, so a rail move into or out of an exit zone is still searched
// along the rails. Without rail or sea, a zone move keeps the land mode but gets the one-step
// path.
const char* MovementReach(TMoveChoice* m) {
  const TUnitRec* u = m->Unit;
  TMoveRequest& q = m->Request;
  q = RequestFor(u, m->Target, m->RailMode ? MoveRail : m->SeaMode ? MoveSea : MoveLand);
  if (m->RailMode)
    FewestPointsRailSearch(&q);
  else if (m->SeaMode || m->ZoneMove)
    OneStepPath(&q, u->Hex);
  else
    mvRoutine(&q, 0);
  return q.Result != MoveReached ? "Unit can't reach target" : nullptr;
}

}  // namespace

// --- Movement -----------------------------------------------------------------------------------

const char* SelectUnitCheck(const TUnitRec* unit, int side, TUnitChoice* choice) {
  *choice = {};
  if (!unit || unit->Side != side) return "Must be a friendly unit";
  if (unit->Status != StatusOnMap || !IsOnMap(unit->Hex)) return "Must be a friendly unit";
  if (unit->MovePoints == 0) return "Unit already moved";
  if (unit->HQActive) return "Activated HQ's can't move in this phase";
  const bool supreme = SideInfo[side].SupremeCmds > 0;
  // The zone found here is what later tells MoveUnitToCheck that the move starts in an exit box.
  // Leaving a box costs a Supreme Command even for a unit in command.
  if (IsBox(unit->Hex)) {
    choice->StartZone = static_cast<std::int16_t>(FindExitZoneIndex(unit->Hex));
    if (!supreme) return "Exit move requires Supreme Command";
    choice->UsingSupreme = true;
  }
  if (!IsUnitInHQRange(unit, true)) {
    if (!supreme) return "Unit not in command";
    choice->UsingSupreme = true;
    // Set only for the missing HQ range, not for an exit box, so the caller can tell the player
    // why a command will be used.
    choice->OutOfCommand = true;
  }
  return nullptr;
}

// The target must be on the map, as it indexes the hex array at once. UsingSupreme is written only
// on success, whereas the zone, port and cost fields are reset at the start and filled along the
// way.
const char* MoveUnitToCheck(TMoveChoice* m) {
  const TUnitRec* u = m->Unit;
  const int side = u->Side;
  const THexPos& target = m->Target;
  const THexRec& t = At(target);
  const int cmds = SideInfo[side].SupremeCmds;
  m->ZoneMove = false;
  m->ToZone = m->ToPort = m->SeaCost = 0;
  bool supreme = m->UsingSupreme;

  if (!IsSatelliteMoveAllowed(u, target)) return "Satellite restriction";
  // A rail move leaves the unit's points intact, so this test is what stops it from moving by land
  // or sea afterwards.
  if (u->RailMoves > 0 && !m->RailMode) return "Unit already moved by rail";
  if (t.Terrain & TerrainSea) return "Can't move into sea hexes";
  if (IsCountryClosed(side, t.Country, CurDate)) return "Can't enter Hungary in this scenario";

  if (IsBox(target)) {
    if (cmds < 1) return "Exit move requires Supreme Command";
    m->ZoneMove = supreme = true;
    // StartZone selects the rule: zone to zone when the unit starts in a box, otherwise hex to
    // zone.
    const char* r = m->StartZone ? ChkExitZoneToExitZoneMove(m->StartZone, target, m->RailMode, side)
                                 : ChkMoveToExitZone(u, target, m->RailMode, side);
    if (r) return r;
  } else if (m->StartZone) {
    m->ZoneMove = true;
    if (const char* r = ChkExitZoneToHex(u, m->StartZone, target, m->RailMode, side)) return r;
  }

  // The target's city gives the arrival zone, and ChkSeaMove gives the cost that is compared with
  // the commands left. With 1 command, a move within one zone passes, but a move to a linked zone
  // costs 2 and is refused.
  if (m->SeaMode) {
    if (t.Control != side) return "Must be a friendly port";
    const int city = t.City;
    m->ToZone = static_cast<std::int16_t>(city >= 1 && city <= CityCount ? CityTable[city].SeaZone : 0);
    if (!m->ToZone || !ChkSeaMove(side, m->FromZone, m->ToZone, &m->SeaCost)) return "Invalid sea move";
    if (PortCapacityFull(static_cast<std::int16_t>(city))) return "Port capacity exceeded";
    m->ToPort = static_cast<std::int16_t>(city);
    if (cmds < m->SeaCost) return "Insufficient Supreme Commands";
  }

  // Entering an enemy hex means engaging, which is closed to sea and rail moves, to units already
  // in a battle hex, and to HQs unless they make an exit zone move.
  if (EnemyUnitsIn(target, side) > 0) {
    if (m->SeaMode) return "Can't engage by sea";
    if (At(u->Hex).Battle) return "Can't re-engage";
    if (u->Type == UnitHQ && !m->ZoneMove) return "HQ's cannot engage";
    if (m->RailMode) return "Cannot engage by rail";
  }
  // Only the own first list is compared, and a count equal to the limit is already full: with a
  // limit of 3, a third unit may enter but a fourth may not.
  if (HexStacks[target.Col][target.Row].Count[side] >= HexStackLimit(target)) return "Destination at stacking limit";
  if (m->RailMode) {
    if (!HasRail(target, side)) return "Destination not a connected rail line";
    if (IsRetreatMove(u)) return "Can't retreat by rail";
  }
  if (const char* r = MovementReach(m)) return r;
  // Rail and sea use Supreme Commands even for a unit in command, which is why the mode is added
  // to what the selection and the exit zone rules found.
  m->UsingSupreme = supreme || m->RailMode || m->SeaMode;
  return nullptr;
}

bool CanSeaMove(const TUnitRec* unit, std::int16_t* fromZone, std::int16_t* fromPort) {
  *fromZone = *fromPort = 0;
  // A retreating unit may leave by sea only if it carries the coastal flag.
  if (IsRetreatMove(unit) && !(unit->Flags & UnitFlagCoastal)) return false;
  if (!IsOnMap(unit->Hex)) return false;
  const int side = unit->Side;
  const THexRec& h = At(unit->Hex);
  if (h.Control != side || h.City < 1 || h.City > CityCount) return false;
  int zone = CityTable[h.City].SeaZone;
  if (!ValidZone(zone) || PortCapacityFull(static_cast<std::int16_t>(h.City))) return false;
  *fromPort = static_cast<std::int16_t>(h.City);
  SetSeaZC();
  // This port opens on two zones, so the table's single entry is not enough. Zone 1 is taken if
  // the side controls it, else zone 2; the port is unusable only when neither is controlled.
  if (h.City == CityVentspils) {
    if (SeaZoneControl[1] == side)
      zone = 1;
    else if (SeaZoneControl[2] == side)
      zone = 2;
    else
      return false;
    *fromZone = static_cast<std::int16_t>(zone);
    return true;
  }
  *fromZone = static_cast<std::int16_t>(zone);
  // The zone and port are filled in even when control is missing, so a caller must go by the
  // result and not by the two outputs.
  return SeaZoneControl[zone] == side;
}

// Tests control of the arrival zone only; the departure zone is covered by CanSeaMove. The cost, 1
// within a zone and 2 between zones, is written before the link is tested and means nothing when
// the result is false.
bool ChkSeaMove(int side, int fromZone, int toZone, std::int16_t* seaCost) {
  if (!ValidZone(fromZone) || !ValidZone(toZone)) {
    FatalError("ChkSeaMove", 0, 0);
    return false;
  }
  if (SeaZoneControl[toZone] != side) return false;
  *seaCost = fromZone == toZone ? 1 : 2;
  return ZonesLinked(side, fromZone, toZone);
}

const char* ChkMoveToExitZone(const TUnitRec* unit, const THexPos& target, bool rail, int side) {
  if (!IsBox(target)) {
    FatalError("ChkMoveToExitZone", 0, 0);
    return "Invalid Exit Zone for move";
  }
  // A rail move is left to the rail search, so the edge, control and battle rules below do not
  // apply to it.
  if (rail) return nullptr;
  const int z = FindExitZoneIndex(target);
  const int r = FindExitZoneByInnerHex(unit->Hex);
  if (!ValidExitZone(z)) return "Invalid Exit Zone for move";
  // Here z is the zone of the box and r the zone whose inner hex the unit stands on, 0 for none.
  // Into a zone of its own, the side may go from an entry hex of any zone on the same edge;
  // otherwise only from the zone's own. From r 3 to z 4, an owned zone 4 in the same EdgeGroup is
  // allowed, an unowned one is not.
  if (ExitZones[z].Owner == side) {
    if (r == 0) return "Unit must occupy a RE hex";
    if (ExitZones[r].EdgeGroup != ExitZones[z].EdgeGroup) return "Must be on same map edge";
  } else if (r != z) {
    return "Invalid Exit Zone for move";
  }
  if (At(unit->Hex).Control != side) return "Rail entry hex must be friendly";
  // One battle is no obstacle; the move is refused only when both ends are engaged.
  if (At(unit->Hex).Battle && At(target).Battle) return "Both RE hex and EZ are engaged";
  return nullptr;
}

// The reverse of ChkMoveToExitZone: the unit stands in the box, and the target must be an inner
// hex. Ownership of the start zone decides whether the whole edge or just that zone's own hex is
// open.
const char* ChkExitZoneToHex(const TUnitRec* unit, int startZone, const THexPos& target, bool rail, int side) {
  if (rail) return nullptr;
  if (!ValidExitZone(startZone)) return "Invalid Exit Zone for move";
  const int r = FindExitZoneByInnerHex(target);
  if (r == 0) return "Destination must be a RE hex";
  if (ExitZones[startZone].Owner == side) {
    if (ExitZones[r].EdgeGroup != ExitZones[startZone].EdgeGroup) return "Must be on same map edge";
  } else if (r != startZone) {
    return "Invalid Exit Zone for move";
  }
  if (At(target).Control != side) return "Rail entry hex must be friendly";
  if (At(target).Battle && At(unit->Hex).Battle) return "Both RE hex and EZ are engaged";
  return nullptr;
}

const char* ChkExitZoneToExitZoneMove(int startZone, const THexPos& target, bool rail, int side) {
  if (!IsBox(target)) {
    FatalError("ChkExitZoneToExitZoneMove", 0, 0);
    return "Invalid Exit Zone for move";
  }
  const int z = FindExitZoneIndex(target);
  if (!ValidExitZone(startZone) || !ValidExitZone(z)) return "Invalid Exit Zone for move";
  const TExitZoneRec& from = ExitZones[startZone];
  const TExitZoneRec& to = ExitZones[z];
  if (from.EdgeGroup != to.EdgeGroup) return "Must be on same map edge";
  if (rail) return nullptr;
  // Between two zones of its own, a side may cover any distance along the edge. Otherwise the zone
  // numbers may differ by at most 1: 3 to 4 passes this test, 3 to 5 does not.
  if (from.Owner == side && to.Owner == side) return nullptr;
  if (z - startZone > 1 || startZone - z > 1) return "Must be adjacent exit zones";
  if (At(from.Box).Battle && At(to.Box).Battle) return "Can't move between engaged exit zones";
  return nullptr;
}

// The first search, with 0, settles whether the target can be reached at all. Then the figure is
// lowered from 9 until a search fails, and the last success is kept: if 9 down to 5 succeed and 4
// fails, q holds the result for 5. If 9 already fails, the first result stands.
bool FewestPointsRailSearch(TMoveRequest* q) {
  const TMoveRequest asked = *q;
  mvRoutine(q, 0);
  if (q->Result != MoveReached) return false;
  for (std::uint16_t points = 9; points >= 1; --points) {
    // Each try starts from the untouched request, since the search writes its results into the one
    // it is given.
    TMoveRequest tried = asked;
    mvRoutine(&tried, points);
    if (tried.Result != MoveReached) break;
    *q = tried;
  }
  return true;
}

// --- Mobilization -------------------------------------------------------------------------------

const char* SelectHQCheck(const TUnitRec* hq, int side) {
  if (!hq || hq->Side != side) return "Must be a friendly, activated HQ";
  if (hq->Type != UnitHQ) return "Must be an activated HQ unit";
  // The opposite of movement, where SelectUnitCheck turns activated HQs away.
  if (!hq->HQActive) return "HQ not activated";
  if (hq->HQBlitz) return "Blitzing: Can't mobilize";
  if (hq->MobState != 0) return "Already mobilized";
  if (hq->Status != StatusOnMap || !IsOnMap(hq->Hex)) return "HQ not activated";
  if (IsBox(hq->Hex)) return "Can't mobilize out of exit zones";
  return nullptr;
}

// Both ports need spare capacity and both zones must be controlled and linked. The four outputs
// are zeroed first and filled only once every test has passed, so a failure leaves no half-filled
// pair of ports.
bool ChkSeaReach(TMobChoice* m) {
  const TUnitRec* hq = m->HQ;
  const int side = hq->Side;
  m->FromZone = m->ToZone = m->FromPort = m->ToPort = 0;
  if (IsRetreatMove(hq)) return false;
  const THexRec& h = At(hq->Hex);
  if (h.Control != side || h.City < 1 || h.City > CityCount) return false;
  const int fromZone = CityTable[h.City].SeaZone;
  if (!ValidZone(fromZone) || PortCapacityFull(static_cast<std::int16_t>(h.City))) return false;
  SetSeaZC();
  if (SeaZoneControl[fromZone] != side) return false;
  const THexRec& t = At(m->Target);
  if (t.Control != side || t.City < 1 || t.City > CityCount) return false;
  const int toZone = CityTable[t.City].SeaZone;
  if (!ValidZone(toZone) || PortCapacityFull(static_cast<std::int16_t>(t.City))) return false;
  if (SeaZoneControl[toZone] != side || !ZonesLinked(side, fromZone, toZone)) return false;
  m->FromZone = static_cast<std::int16_t>(fromZone);
  m->ToZone = static_cast<std::int16_t>(toZone);
  m->FromPort = static_cast<std::int16_t>(h.City);
  m->ToPort = static_cast<std::int16_t>(t.City);
  return true;
}

// A land path is tried first. Only an HQ with the supreme flag may fall back on rail, and then on
// sea if rail fails, so Rail and Sea are never both set. A land path therefore wins even where
// rail would also reach.
const char* MobilizeHQToCheck(TMobChoice* m) {
  const TUnitRec* hq = m->HQ;
  const int side = hq->Side;
  const THexPos& target = m->Target;
  const THexRec& t = At(target);
  m->Rail = m->Sea = false;
  m->FromZone = m->ToZone = m->FromPort = m->ToPort = 0;

  if (t.Terrain & TerrainSea) return "Can't move into seas";
  if (IsCountryClosed(side, t.Country, CurDate)) return "Can't enter Hungary in this scenario";
  if (EnemyUnitsIn(target, side) > 0) return "HQ's cannot engage";
  if (HexStacks[target.Col][target.Row].Count[side] >= HexStackLimit(target)) return "Destination at stacking limit";
  if (IsBox(target)) return "Can't mobilize into exit zones";

  TMoveRequest& q = m->Request;
  q = RequestFor(hq, target, MoveLand);
  mvRoutine(&q, 0);
  if (q.Result != MoveReached && (hq->Flags & UnitFlagSupreme)) {
    // Both ends need the side's rail before the search is worth running, and a retreating HQ may
    // not use it.
    if (HasRail(hq->Hex, side) && HasRail(target, side) && !IsRetreatMove(hq)) {
      q = RequestFor(hq, target, MoveRail);
      m->Rail = FewestPointsRailSearch(&q);
    }
    if (!m->Rail && ChkSeaReach(m)) {
      // Sent as a sea move, so the replaying copy counts the two ports.
      q.Mode = MoveSea;
      // Overwrites the failed result of the earlier searches with a reached one, which the final
      // test relies on.
      OneStepPath(&q, hq->Hex);
      m->Sea = true;
    }
  }
  return q.Result != MoveReached ? "Unit can't reach target" : nullptr;
}

// --- The other copy's messages ------------------------------------------------------------------

const char* CheckReplayedMove(const TMoveRequest& q, TReplayKind kind) {
  // Side and unit number are checked before they index the unit array, and the rules that read the
  // unit come after. IsPlayableMove stands last, when the unit is known to exist and to be on the
  // map.
  if (q.Side != OtherSide) return "not the other side's unit";
  if (q.Mode > MoveSea) return "not a move";
  if (q.Unit < 1 || q.Unit >= UnitsPerSide || q.Unit > SideInfo[q.Side].UnitCount) return "no such unit";
  const TUnitRec& u = Units[q.Side][q.Unit];
  if (u.Status != StatusOnMap || !IsOnMap(u.Hex)) return "unit not on the map";
  // The two kinds exclude each other: movement refuses an activated HQ, while mobilization demands
  // one that is neither blitzing nor already mobilized.
  if (kind == TReplayKind::Movement) {
    if (u.HQActive) return "activated HQ";
    if (u.MovePoints == 0) return "unit already moved";
    if (u.RailMoves > 0 && q.Mode != MoveRail) return "unit already moved by rail";
  } else {
    if (u.Type != UnitHQ || !u.HQActive) return "not an activated HQ";
    if (u.HQBlitz) return "blitzing HQ";
    if (u.MobState != 0) return "already mobilized";
  }
  if (q.Target == u.Hex) return "no move";
  if (!IsPlayableMove(&q)) return "move cannot be played";
  return nullptr;
}

// The outputs are written only on acceptance, so a caller's null unit stays null after a refusal.
const char* CheckPursuitFire(const std::uint8_t* data, std::size_t len, TUnitRec** unit, std::uint16_t* hits) {
  TPursuitFireMsg m;
  if (!DecodePursuitFireMsg(data, len, &m) || len != MsgPursuitFireLen) return "malformed";
  if (m.Side != OtherSide) return "not the other side's unit";
  if (m.Unit > SideInfo[m.Side].UnitCount) return "no such unit";
  TUnitRec& u = Units[m.Side][m.Unit];
  if (u.Status != StatusOnMap || !IsOnMap(u.Hex)) return "unit not on the map";
  *unit = &u;
  *hits = m.Hits;
  return nullptr;
}

// Only the presence and exact length of the data are tested; whether the content fits the last
// move is for CheckUndoMoveMsg.
bool DecodeUndoMoveMsg(const std::uint8_t* data, std::size_t len, TMoveUndoRec* rec) {
  if (data == nullptr || len != MsgUndoMoveLen) return false;
  DecodeFrom(*rec, data);
  return true;
}

// The message must agree with this copy's own record in unit, start hex, directions, mode and
// ports. Move points, engagement and commands spent are not compared, so a difference there does
// not cause a refusal.
const char* CheckUndoMoveMsg(const TMoveUndoRec& msg, const TMoveUndoRec& last) {
  if (!last.Available) return "no move to take back";
  if (msg.Available != 1) return "not a take-back";
  if (msg.Side != last.Side || msg.Unit != last.Unit || !(msg.StartHex == last.StartHex)) return "not the last move";
  if (msg.LeaveDir != last.LeaveDir || msg.EntryDir != last.EntryDir) return "directions differ";
  if (msg.Rail != last.Rail || msg.Sea != last.Sea || msg.ToPort != last.ToPort || msg.FromPort != last.FromPort)
    return "mode or ports differ";
  return nullptr;
}
