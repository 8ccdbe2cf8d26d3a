/*
 * Works out which units are in supply. CalcRailSupply marks one side's rail net in SupplyMap,
 * starting from its exit zones; CalcSeaSupply then extends supply from ports, and CalcSideSupply
 * judges the units by those marks. The order matters: CalcRailSupply clears a side's old marks,
 * sea ones included, and must have run for both sides before CalcSeaSupply, which handles both at
 * once. SupplyVisited is scratch space for the traces, and SupplyTraceSide tells TraceNet whose
 * net it follows.
 */
#include "model/Supply.h"

#include "model/ExitZones.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/HexRules.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/PathSearch.h"
#include "model/Production.h"
#include "model/Satellites.h"
#include "model/SeaZones.h"

namespace {

constexpr std::uint8_t SupplyAny = SupplyRail | SupplySea;
// Index into PortSupply: a port without a battle, or one with a battle in its hex.
constexpr int PortKindClear = 0, PortKindBattle = 1;

THexRec& At(const THexPos& p) { return HexArray[p.Col][p.Row]; }
bool IsBox(const THexPos& p) { return IsExitBoxTerrain(At(p).BaseTerrain); }
std::uint8_t& Bits(const THexPos& p, int side) { return SupplyMap[p.Col][p.Row][side]; }
std::uint8_t& Visited(const THexPos& p, int side) { return SupplyVisited[p.Col][p.Row][side]; }

// The rail and sea traces walk along rail hexsides through hexes the side controls. A hand-kept stack
// in place of recursion; the set of hexes marked is the same.
enum class NetKind { Rail, Sea };

// SupplyTraceSide must be set first. The start hex is not tested for battle here, so callers do
// that, and for a rail trace they also set its SupplyRail bit.
void TraceNet(const THexPos& from, NetKind kind) {
  const int side = SupplyTraceSide;
  // A hex is marked visited before it is pushed, so none goes on twice and one place per hex is
  // enough.
  THexPos stack[HexCols * HexRows];
  int top = 0;
  stack[top++] = from;
  Visited(from, side) = 1;
  if (kind == NetKind::Sea) Bits(from, side) |= SupplySea;
  while (top > 0) {
    const THexPos hex = stack[--top];
    const THexRec& h = At(hex);
    for (int d = 1; d <= 6; ++d) {
      if (!(h.HexSide[d] & HexsideRail)) continue;
      const THexPos n = h.Neighbor[d];
      if (!IsOnMap(n)) continue;
      const THexRec& nh = At(n);
      if (nh.Control != side || Visited(n, side)) continue;
      if (kind == NetKind::Rail) {
        // Exit boxes get their rail mark from CalcRailSupply, and the rail net does not run
        // through them.
        if (IsExitBoxTerrain(nh.BaseTerrain)) continue;
        // Set before the battle test below, so a battle hex at the end of the rail net still
        // carries the mark.
        Bits(n, side) |= SupplyRail;
      } else if (Bits(n, side) & SupplyRail) {
        // A hex already on the rail net needs no sea mark, and the sea trace stops there.
        continue;
      }
      Visited(n, side) = 1;
      // The net reaches a battle hex but does not run on through it.
      if (nh.Battle) continue;
      // Unlike the rail mark, the sea mark comes after the battle test, so a battle hex gets none.
      if (kind == NetKind::Sea) Bits(n, side) |= SupplySea;
      stack[top++] = n;
    }
  }
}

bool PortRailSupplied(int side, int zone) {
  if (SeaZoneControl[zone] != side) return false;
  for (int slot = 1; slot <= SeaZonePortCount[zone]; ++slot)
    if (PortSupply[zone][slot][PortKindClear][side]) return true;
  return false;
}

// A clear port settles it at once, while a port in battle is only noted. The flag is never reset
// here, so ChkRestSeaZone can gather it over several zones.
bool PortRestSupplied(int side, int zone, bool* battlePortSeen) {
  if (SeaZoneControl[zone] != side) return false;
  for (int slot = 1; slot <= SeaZonePortCount[zone]; ++slot) {
    if (PortSupply[zone][slot][PortKindClear][side]) return true;
    if (PortSupply[zone][slot][PortKindBattle][side]) *battlePortSeen = true;
  }
  return false;
}

void SetSupplied(TUnitRec* u, std::uint8_t value) {
  // Several rules may set the same unit in turn; the redraw happens only when the value changes.
  if (u->Supplied == value) return;
  u->Supplied = value;
  RedrawUnitImage(u);
  MapRedrawHex(u->Hex);
}

// Asks the movement code whether this unit could reach the target under the supply-trace rules.
bool Trace(const TUnitRec* unit, const THexPos& target) {
  TMoveRequest q;
  q.Mode = MoveSupplyTrace;
  q.Side = unit->Side;
  q.Unit = unit->Uid;
  q.Target = target;
  mvRoutine(&q, 0);
  return q.Result == MoveReached;
}

// The supply decision every unit gets first: the exit-box rule, else a line to the net.
bool BasicSupply(const TUnitRec* unit) {
  const THexPos hex = unit->Hex;
  const int side = unit->Side;
  // In an exit box the zone's owner is in supply outright. The other side depends on the inner
  // hex, which must be in its net and free of battle.
  if (IsBox(hex)) {
    int zone = 0;
    for (int z = 1; z <= ExitZoneCount; ++z)
      if (ExitZones[z].Box == hex) zone = z;
    if (zone == 0) {
      FatalError("CalcState", hex.Col, hex.Row);
      return false;
    }
    const TExitZoneRec& z = ExitZones[zone];
    if (z.Owner == side) return true;
    return (Bits(z.Inner, side) & SupplyAny) && !At(z.Inner).Battle;
  }
  return ChkUnitSupply(unit);
}

void CalcState(TUnitRec* first) {
  const int side = first->Side;
  const THexPos hex = first->Hex;
  // The first unit of the stack decides for all of them; the trace is not repeated for each.
  const bool supplied = BasicSupply(first);
  const bool restricted = !supplied && ChkRestSeaSuppply(hex.Col, hex.Row, first);
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  for (int i = 0; i < st.Count[side] && i < StackListMax; ++i) {
    TUnitRec* u = &Units[side][st.Ids[side][i]];
    // Restricted sea supply feeds just the first unit in the list. It is tried only when the basic
    // rule failed, so the others get 0.
    std::uint8_t v = (i == 0 && restricted) ? 1 : supplied;
    // A satellite unit where it may not go is out of supply even if the rest of its stack is not.
    if (!IsSatelliteMoveAllowed(u, hex)) v = 0;
    SetSupplied(u, v);
  }
}

// Most steps wins; at equal steps the dearer unit; at a full tie the earlier one.
TUnitRec* Largest(int side, const THexPos& hex, const TUnitRec* leaveOut) {
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  TUnitRec* best = nullptr;
  int bestVal = 0;
  // The second bound keeps the index within the id list however high Count is.
  for (int i = 0; i < st.Count[side] && i < StackListMax; ++i) {
    TUnitRec* u = &Units[side][st.Ids[side][i]];
    if (u == leaveOut) continue;
    const int val = GetUnitProdVal(u, u->Steps);
    if (best == nullptr || u->Steps > best->Steps || (u->Steps == best->Steps && val > bestVal)) {
      best = u;
      bestVal = val;
    }
  }
  return best;
}

}  // namespace

// Handles one side, clearing its earlier marks first so that lost ground drops out of the net.
void CalcRailSupply(int side) {
  for (int c = 0; c < HexCols; ++c) {
    for (int r = 0; r < HexRows; ++r) {
      SupplyMap[c][r][side] = 0;
      SupplyVisited[c][r][side] = 0;
    }
  }
  SupplyTraceSide = static_cast<std::int16_t>(side);
  for (int zone = 1; zone <= ExitZoneCount; ++zone) {
    const TExitZoneRec& z = ExitZones[zone];
    const bool controlsInner = At(z.Inner).Control == side;
    // A rail trace starts only where the side owns and holds the zone and controls its inner hex.
    // Inner hexes already reached from another zone are not traced again.
    if (z.Owner == side && z.Holder == side && controlsInner && !Visited(z.Inner, side)) {
      Bits(z.Inner, side) |= SupplyRail;
      // Under battle the inner hex is marked but nothing is traced beyond it, the same rule as
      // inside TraceNet.
      if (At(z.Inner).Battle)
        Visited(z.Inner, side) = 1;
      else
        TraceNet(z.Inner, NetKind::Rail);
    }
    // The owner's box is marked even when the zone is lost; another holder's box needs control of
    // the inner hex.
    if (z.Owner == side || (z.Holder == side && controlsInner)) Bits(z.Box, side) |= SupplyRail;
  }
}

void CalcSeaSupply() {
  // Comes first, because both loops below depend on SeaZoneControl and the links on KerchHolder.
  SetSeaZC();
  for (auto& col : SupplyVisited)
    for (auto& cell : col) cell[0] = cell[1] = 0;
  for (auto& zone : PortSupply)
    for (auto& slot : zone)
      for (auto& kind : slot) kind[0] = kind[1] = 0;
  // All ports are entered before any zone is judged, since a zone may draw on linked zones with
  // higher numbers: zone 1 looks at 3 and 2.
  for (int zone = 1; zone <= SeaZoneCount; ++zone) {
    for (int slot = 1; slot <= SeaZonePortCount[zone]; ++slot) {
      const THexPos hex = CityTable[SeaZonePorts[zone][slot]].Hex;
      // Control may also be -1, which must not be used as a side index.
      const int c = At(hex).Control;
      if ((c == 0 || c == 1) && (Bits(hex, c) & SupplyRail) && SeaZoneControl[zone] == c)
        PortSupply[zone][slot][At(hex).Battle ? PortKindBattle : PortKindClear][c] = 1;
    }
  }
  for (int zone = 1; zone <= SeaZoneCount; ++zone) {
    for (int slot = 1; slot <= SeaZonePortCount[zone]; ++slot) {
      const THexPos hex = CityTable[SeaZonePorts[zone][slot]].Hex;
      const int c = At(hex).Control;
      if (c != 0 && c != 1) continue;
      if (At(hex).Battle || (Bits(hex, c) & SupplyRail) || SeaZoneControl[zone] != c) continue;
      if (!ChkSeaZoneSupply(c, zone)) continue;
      SupplyTraceSide = static_cast<std::int16_t>(c);
      // A port may serve two zones, as city 18 does zones 5 and 6, or lie on a net already traced;
      // one trace is enough.
      if (!Visited(hex, c)) TraceNet(hex, NetKind::Sea);
    }
  }
}

// One clear rail-supplied port in the zone itself or a directly linked one will do; links of links
// are not followed.
bool ChkSeaZoneSupply(int side, int zone) {
  if (PortRailSupplied(side, zone)) return true;
  int linked[2];
  const int n = GetLinkedSeaZones(side, zone, linked);
  for (int i = 0; i < n; ++i)
    if (PortRailSupplied(side, linked[i])) return true;
  return false;
}

// Looser than ChkSeaZoneSupply, as ports in battle count too. battlePortOnly comes back true only
// if no clear port was found in the zone or its links.
bool ChkRestSeaZone(int side, int zone, bool* battlePortOnly) {
  *battlePortOnly = false;
  bool seen = false;
  if (PortRestSupplied(side, zone, &seen)) return true;
  int linked[2];
  const int n = GetLinkedSeaZones(side, zone, linked);
  for (int i = 0; i < n; ++i)
    if (PortRestSupplied(side, linked[i], &seen)) return true;
  if (seen) {
    *battlePortOnly = true;
    return true;
  }
  return false;
}

bool ChkRestSeaSuppply(int col, int row, const TUnitRec* unit) {
  const int side = unit->Side;
  const THexRec& h = HexArray[col][row];
  // Meant for a unit of fewer than two steps standing in a city its own side controls.
  if (unit->Steps >= 2 || h.City < 1 || h.City > CityCount || h.Control != side) return false;
  const int zone = CityTable[h.City].SeaZone;
  if (zone < 1 || zone > SeaZoneCount) return false;
  bool battleOnly = false;
  // City 36 is a port of both zone 1 and zone 2, but CityTable gives a city one zone, so each is
  // tried in turn.
  if (h.City == 36) {
    if (SeaZoneControl[1] == side && ChkRestSeaZone(side, 1, &battleOnly)) return true;
    return SeaZoneControl[2] == side && ChkRestSeaZone(side, 2, &battleOnly);
  }
  if (SeaZoneControl[zone] != side || !ChkRestSeaZone(side, zone, &battleOnly)) return false;
  // Sea supply should have reached this port already: an inconsistency worth a word.
  if (!h.Battle && !battleOnly) AuditBox("Non-fatal Error", "ChkRestSeaSuppply");
  return true;
}

// Tries the cheapest answer first: the unit's own hex, then the six neighbours, then hexes two
// away. Only after all neighbours have failed does the wider search start.
bool ChkUnitSupply(const TUnitRec* unit) {
  const int side = unit->Side;
  const THexPos hex = unit->Hex;
  if (Bits(hex, side) & SupplyAny) return true;
  const THexRec& h = At(hex);
  for (int d = 1; d <= 6; ++d) {
    const THexPos n = h.Neighbor[d];
    if (!IsOnMap(n) || !(Bits(n, side) & SupplyAny)) continue;
    // A passable hexside to a supplied neighbour is enough; otherwise the movement trace may still
    // find a way there, though not into an exit box.
    if (IsHexsidePassable(h.HexSide[d])) return true;
    if (!IsBox(n) && Trace(unit, n)) return true;
  }
  for (int d = 1; d <= 6; ++d) {
    const THexPos n = h.Neighbor[d];
    if (IsOnMap(n) && ChkSupplyViaNeighbour(unit, n)) return true;
  }
  return false;
}

bool ChkSupplyViaNeighbour(const TUnitRec* unit, const THexPos& neighbour) {
  const int side = unit->Side;
  const THexRec& n = At(neighbour);
  for (int d = 1; d <= 6; ++d) {
    const THexPos m = n.Neighbor[d];
    if (!IsOnMap(m) || !(Bits(m, side) & SupplyAny)) continue;
    // The neighbours of a neighbour include the unit's own hex at distance 0 and two hexes at
    // distance 1, which ChkUnitSupply has already tried.
    if (HexDistance(unit->Hex, m) != 2 || IsBox(m)) continue;
    if (Trace(unit, m)) return true;
  }
  return false;
}

// Answers by the basic rule alone; satellite limits, overstacking, restricted sea supply and
// fortress supply are added only by CalcSideSupply.
bool IsUnitSupplied(const TUnitRec* unit) {
  if (!IsOnMap(unit->Hex)) return false;
  return BasicSupply(unit);
}

TUnitRec* GetLargestUnit(int side, const THexPos& hex) {
  TUnitRec* u = Largest(side, hex, nullptr);
  if (u == nullptr) FatalError("GetLargestUnit", 0, 0);
  // May be null for an empty stack, so callers test the result.
  return u;
}

TUnitRec* GetNextLargestUnit(int side, const THexPos& hex, const TUnitRec* leaveOut) {
  TUnitRec* u = Largest(side, hex, leaveOut);
  if (u == nullptr) FatalError("GetNextLargestUnit", 0, 0);
  return u;
}

TUnitRec* GetWeakUnit(int side, const THexPos& hex) {
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  for (int i = 0; i < st.Count[side] && i < StackListMax; ++i) {
    TUnitRec* u = &Units[side][st.Ids[side][i]];
    if (u->Steps == 1 && u->Type == UnitInfantry) return u;
  }
  // With no one-step infantry in the stack, the choice passes to GetWorstUnit.
  return GetWorstUnit(side, hex);
}

void ChkFortressSupply(int side, const THexPos& hex) {
  const THexRec& h = At(hex);
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  if (h.Control != side || st.Count[side] < 1) return;
  if (h.City != CityLeningrad && h.City != CitySevastopol) FatalError("ChkFortressSupply", 0, 0);
  TUnitRec* largest = GetLargestUnit(side, hex);
  if (largest == nullptr) return;
  SetSupplied(largest, 1);
  // Leningrad can feed a second unit, provided the lake hex is on the side's rail net.
  if (h.City == CityLeningrad && st.Count[side] >= 2 && (Bits(FortressLakeHex, side) & SupplyRail)) {
    TUnitRec* second = GetNextLargestUnit(side, hex, largest);
    if (second != nullptr) SetSupplied(second, 1);
  }
}

// The passes overrule one another in order: general supply, then losses through overstacking, then
// the fortresses, which can give supply back to a unit that just lost it.
void CalcSideSupply(int side) {
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r)
      if (HexStacks[c][r].Count[side] > 0) CalcState(&Units[side][HexStacks[c][r].Ids[side][0]]);
  for (int c = 1; c <= MapCols; ++c) {
    for (int r = 1; r <= MapRows; ++r) {
      if (!HexArray[c][r].Occupied) continue;
      const THexPos hex{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
      const int limit = HexStackLimit(hex);
      const THexStack& st = HexStacks[c][r];
      const int count = st.Count[side];
      // One unit too many costs only the weak unit its supply. Beyond that the surplus is taken
      // from the front of the list: with a limit of 3 and 5 units, the first two lose it.
      if (count == limit + 1) {
        if (TUnitRec* weak = GetWeakUnit(side, hex)) SetSupplied(weak, 0);
      } else if (count > limit + 1) {
        for (int i = 0; i < count - limit && i < StackListMax; ++i) SetSupplied(&Units[side][st.Ids[side][i]], 0);
      }
    }
  }
  ChkFortressSupply(side, CityTable[CityLeningrad].Hex);
  ChkFortressSupply(side, CityTable[CitySevastopol].Hex);
}
