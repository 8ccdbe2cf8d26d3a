/*
 * Rates units for combat by their type and flags, the terrain and city of their hex, and the
 * season, and picks the best or worst of a stack. The firepower methods return at the first rule
 * that fits, so the order of their tests decides which rule wins. GetDefenseFirepower relies on
 * GetBestUnit to choose the one unit that gets a fortress's triple fire. EliminateUnit resets the
 * unit's record but leaves HexStacks as it is.
 */
#include "model/FireValues.h"

#include "model/GameHost.h"
#include "model/ModelState.h"
#include "model/Production.h"

namespace {

// Off the map a unit is judged as if it stood in (1,1).
const THexRec& HexOf(const TUnitRec* unit) {
  if (unit->Hex.Col < 1 || unit->Hex.Col > MapCols || unit->Hex.Row < 1 || unit->Hex.Row > MapRows)
    return HexArray[1][1];
  return HexArray[unit->Hex.Col][unit->Hex.Row];
}

// A city number outside 1..CityCount gives no flags, which keeps the CityTable index in range.
std::uint16_t CityFlagsOf(const THexRec& h) { return h.City >= 1 && h.City <= CityCount ? CityTable[h.City].Flags : 0; }

bool IsWinter1941() { return SeasonYear == 1941 && Season == SeasonWinter; }

}  // namespace

int GetDefenseValue(const TUnitRec* unit) {
  if (unit->Hex.Col == 0) return 1;
  const THexRec& h = HexOf(unit);
  const std::uint16_t flags = CityFlagsOf(h);
  if (h.City != 0) {
    // A fortress the unit's side does not control gives 2 if it is also a major city, otherwise
    // what its terrain gives.
    if ((flags & CityFortress) && h.Control == unit->Side) return 3;
    if (flags & CityMajor) return 2;
  }
  if (h.Terrain & (TerrainForest | TerrainMarsh | TerrainMountain)) return 2;
  return 1;
}

int GetAttackFirepower(const TUnitRec* unit) {
  const THexRec& h = HexOf(unit);
  const std::uint16_t flags = CityFlagsOf(h);
  const bool elite = unit->Flags & UnitFlagElite;
  if (unit->Type == UnitHQ) return FireNone;
  // Stands before the siege and elite rules, so even German elite armor fires single in this snow.
  if (unit->Side == SideGerman && Weather == WeatherSnow && IsWinter1941()) return FireSingle;
  // !Side is the other side's number, so a fortress with Control -1 gives no siege bonus.
  if ((flags & CityFortress) && h.Control == !unit->Side && (unit->Flags & UnitFlagSiege)) return FireTriple;
  if (h.Terrain & TerrainMarsh) return FireSingle;
  if ((h.Terrain & TerrainMountain) && (unit->Flags & UnitFlagMountain)) return FireDouble;
  if (elite && unit->Type == UnitArmor) return FireTriple;
  if (elite && unit->Type == UnitMech) return FireDouble;
  if (unit->Type == UnitArmor || unit->Type == UnitShock) return FireDouble;
  return FireSingle;
}

int GetDefenseFirepower(const TUnitRec* unit) {
  const THexRec& h = HexOf(unit);
  const std::uint16_t flags = CityFlagsOf(h);
  const bool elite = unit->Flags & UnitFlagElite;
  const bool eliteArmored = elite && (unit->Type == UnitArmor || unit->Type == UnitMech);
  const bool eliteArmor = elite && unit->Type == UnitArmor;
  if (unit->Type == UnitHQ) return FireNone;
  if ((flags & CityFortress) && h.Control == unit->Side) {
    const THexPos at = unit->Hex.Col == 0 ? THexPos{1, 1} : unit->Hex;
    // Compares pointers, so one unit qualifies: of two units with 3 steps the first listed fires
    // triple and the other goes on to the rules below.
    if (GetBestUnit(unit->Side, at) == unit) return FireTriple;
  }
  // In a major city only elite armor keeps its triple fire; elite mech defends with double there.
  if (flags & CityMajor) return eliteArmor ? FireTriple : FireDouble;
  if ((h.Terrain & TerrainMountain) && (unit->Flags & UnitFlagMountain)) return FireDouble;
  if (eliteArmored) return FireTriple;
  if (unit->Type == UnitArmor || unit->Type == UnitMech || unit->Type == UnitShock) return FireDouble;
  return FireSingle;
}

int GetAirFirepower(int side) {
  const bool winter = Season == SeasonWinter;
  const int year = SeasonYear;
  if (side == SideSoviet) {
    if (year <= 1941) return 1;
    if (year == 1942) return winter ? 2 : 1;
    if (year == 1943) return 2;
    return 3;
  }
  // The German value falls as the Soviet one rises: in winter 1942 both are 2, in winter 1944 it
  // is 0 against 3.
  if (year <= 1941) return winter ? 2 : 3;
  if (year == 1942) return 2;
  if (year == 1943) return winter ? 1 : 2;
  return winter ? 0 : 1;
}

TUnitRec* GetBestUnit(int side, const THexPos& hex) {
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  TUnitRec* best = nullptr;
  for (int i = 0; i < st.Count[side] && i < StackListMax; ++i) {
    TUnitRec* u = &Units[side][st.Ids[side][i]];
    if (u->Type == UnitHQ) continue;
    // Strictly greater, so the first listed wins a tie; a hex with only HQs gives null.
    if (best == nullptr || u->Steps > best->Steps) best = u;
  }
  return best;
}

TUnitRec* GetWorstUnit(int side, const THexPos& hex) {
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  TUnitRec* worst = nullptr;
  int worstVal = 0;
  for (int i = 0; i < st.Count[side] && i < StackListMax; ++i) {
    TUnitRec* u = &Units[side][st.Ids[side][i]];
    const int v = GetUnitProdVal(u, u->Steps);
    // The null test makes the first unit the baseline whatever its value. HQs compete here, unlike
    // in GetBestUnit.
    if (worst == nullptr || v < worstVal) {
      worst = u;
      worstVal = v;
    }
  }
  if (worst == nullptr) FatalError("GetWorstUnit", 0, 0);
  return worst;
}

bool IsUnitEliminated(const TUnitRec* unit) {
  // An HQ survives at 0 steps; only a negative count ends it.
  return unit->Steps < 0 || (unit->Steps == 0 && unit->Type != UnitHQ);
}

void EliminateUnit(TUnitRec* unit) {
  unit->Status = StatusEliminated;
  unit->Flags &= static_cast<std::uint16_t>(~UnitFlagSiege);
  unit->Steps = 0;
  // Column 0 means off the map: GetDefenseValue then returns 1.
  unit->Hex = {0, 0};
  unit->Supplied = 1;
  unit->BattleEntered = unit->Engaged = unit->NewBattle = unit->InCommand = unit->Overstacked = 0;
  unit->HQActive = unit->HQDisrupted = 0;
  if (unit->Flags & UnitFlagSatellite) unit->SatRestricted = 1;
  unit->HQValue = 0;
  unit->MobState = 0;
  unit->HQBlitz = 0;
  unit->AirStrike = 0;
}
