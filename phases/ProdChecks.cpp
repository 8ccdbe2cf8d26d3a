/*
 * Answers the questions the production phase asks before it changes anything, reading the unit,
 * hex, supply and zone tables without writing to them. ComputeEntryCaps fills a table owned by the
 * caller; EntryHexCheck later reads it, and the caller counts it down as units enter. The check
 * functions return the first refusal that applies, so the order of their tests decides which text
 * the player sees.
 */
#include "phases/ProdChecks.h"

#include "model/GameDate.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/HexRules.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/Production.h"
#include "model/Satellites.h"
#include "model/Supply.h"

namespace {

constexpr int CityKishinev = 34;  // counts as home ground of the Soviet side

bool CanEnterByRail(int side, int col, int row) {
  const THexRec& h = HexArray[col][row];
  return h.Control == side && !h.Battle && (SupplyMap[col][row][side] & SupplyRail);
}

// The two named cities are tested before the flags, so they get 3 or 4 whatever their flags say; a
// city with both flags counts as major and gets 2.
int CityCapacity(int city) {
  if (city == CityLeningrad) return 3;
  if (city == CityMoscow) return 4;
  const std::uint16_t f = CityTable[city].Flags;
  if (f & CityMajor) return 2;
  if (f & CityTown) return 1;
  return 0;
}

bool InExitBox(const TUnitRec* unit) {
  return IsOnMap(unit->Hex) && IsExitBoxTerrain(HexArray[unit->Hex.Col][unit->Hex.Row].BaseTerrain);
}

}  // namespace

void ComputeEntryCaps(int side, TEntryCaps& caps) {
  // The whole array is cleared, including the cells outside 1..MapCols and 1..MapRows that the
  // next loop does not visit.
  for (int col = 0; col < HexCols; ++col)
    for (int row = 0; row < HexRows; ++row) caps[col][row] = 0;
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      const THexRec& h = HexArray[col][row];
      if (h.City < 1 || h.City > CityCount || !CanEnterByRail(side, col, row)) continue;
      const bool home = side == SideSoviet ? (h.Country == CountryUSSR || h.City == CityKishinev)
                                           : h.Country != CountryUSSR;
      if (home) caps[col][row] = static_cast<std::uint8_t>(CityCapacity(h.City));
    }
  for (int z = 1; z <= ExitZoneCount; ++z) {
    const TExitZoneRec& zone = ExitZones[z];
    if (zone.Owner != side || !IsOnMap(zone.Box)) continue;
    // The side's own box takes one unit whoever holds the zone; the tests below concern only the
    // hex inside it.
    caps[zone.Box.Col][zone.Box.Row] = 1;
    const THexStack& box = HexStacks[zone.Box.Col][zone.Box.Row];
    // An enemy in the box, in the normal or the overstacked list, closes the inner hex even if the
    // side still holds the zone.
    if (zone.Holder != side || box.Count[1 - side] > 0 || box.OverCount[1 - side] > 0) continue;
    const THexPos in = zone.Inner;
    // A rail-entry hex takes one unit; a city there keeps a larger capacity of its own.
    if (IsOnMap(in) && CanEnterByRail(side, in.Col, in.Row) && caps[in.Col][in.Row] < 2) caps[in.Col][in.Row] = 1;
  }
}

// Stricter than AugmentCheck, which lets an engaged unit pass when it stands in an exit box.
bool CanAugment(const TUnitRec* unit) {
  return unit->Status == StatusOnMap && unit->Steps < unit->MaxSteps && !unit->Augmented && !unit->Engaged &&
         IsUnitSupplied(unit);
}

const char* AugmentCheck(const TUnitRec* unit, int side, int eliteSteps) {
  if (unit->Side != side) return "Must be a friendly unit";
  if (unit->Engaged && !InExitBox(unit)) return "Can't augment in a battle hex";
  if (!IsUnitSupplied(unit)) return "Must have a supply line";
  if (unit->Steps >= unit->MaxSteps) return "Unit already at full strength";
  // One elite step already bought is enough to refuse the next; taking that step back brings the
  // count to 0 and allows another.
  if ((unit->Flags & UnitFlagElite) && eliteSteps != 0) return "Only one SS step per month allowed";
  return nullptr;
}

int AugmentCost(const TUnitRec* unit) {
  const int cost = GetUnitProdVal(unit, 2);
  // A step priced at 3 costs 6 for a unit engaged in an exit box.
  return unit->Engaged && InExitBox(unit) ? 2 * cost : cost;
}

const char* EntryHexCheck(const TEntryCaps& caps, const TUnitRec* unit, const THexPos& hex) {
  // The map test must come first, since the hex indexes the capacity table and the stacks.
  if (!IsOnMap(hex) || caps[hex.Col][hex.Row] == 0) return "Invalid entry hex";
  if (!IsSatelliteMoveAllowed(unit, hex)) return "Satellite restriction";
  // The room test runs on a copy with Overstacked cleared, the state in which the unit is really
  // entered, so asking leaves the unit itself unchanged.
  TUnitRec probe = *unit;
  probe.Overstacked = 0;
  if (HexStacks[hex.Col][hex.Row].Count[unit->Side] >= HexStackLimit(hex) || !CanAddUnitToHex(&probe, hex))
    return "Stacking exceeded";
  return nullptr;
}

bool IsReinforcementDue(const TUnitRec* unit) {
  return unit->Status == StatusReinforcement && DateLE(unit->Arrival, CurDate);
}
