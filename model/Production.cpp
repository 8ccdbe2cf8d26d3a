/*
 * Works out what a side earns and what its units cost. CalcProduction starts from GetBaseProd,
 * adds the cities and resources the side holds in supply, then applies gains and losses for who
 * holds the exit zones. GetUnitProdVal turns a unit's strength into a choice between step price
 * and new-unit price and leaves the figure to GetProdVal. Totals are worked out afresh from the
 * shared model state, so a change of control, supply or season counts at the next call.
 */
#include "model/Production.h"

#include "model/GameHost.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"

namespace {

bool HeldBy(int zone, int side) { return ExitZones[zone].Holder == side; }

bool OnRailNet(const THexPos& hex, int side) { return SupplyMap[hex.Col][hex.Row][side] & SupplyRail; }

}  // namespace

int GetBaseProd(int side) {
  const bool winter = Season == SeasonWinter;
  const int year = SeasonYear;
  if (side == SideSoviet) {
    if (year <= 1941) return winter ? 6 : 0;
    if (year == 1942) return winter ? 20 : 12;
    return 20;
  }
  if (year <= 1941) return 40;
  if (year == 1942) return 50;
  if (year == 1943) return 60;
  return winter ? 40 : 50;
}

int CalcProduction(int side) {
  int p = GetBaseProd(side);
  for (int c = 1; c <= MapCols; ++c) {
    for (int r = 1; r <= MapRows; ++r) {
      const THexRec& h = HexArray[c][r];
      // Supply of any kind is enough here, while OnRailNet asks for the rail bit.
      if (h.Control != side || IsExitBoxTerrain(h.BaseTerrain) || SupplyMap[c][r][side] == 0) continue;
      if (h.City >= 1 && h.City <= CityCount) p += CityTable[h.City].Value;
      p += side == SideGerman ? 2 * h.Resource : h.Resource;
    }
  }
  const bool german = side == SideGerman;
  // Either zone in German hands is worth 20, both together no more, and it also costs the Soviets
  // their 10.
  if (HeldBy(12, SideGerman) || HeldBy(13, SideGerman)) {
    if (german) p += 20;
  } else if (!german) {
    p += 10;
  }
  if (german && HeldBy(23, SideGerman)) p += 2;
  // The Finnish front's Soviet bonus rides on the Arctic line: zone 21's rail-entry hex, not zone 22's.
  if (!german && !HeldBy(22, SideGerman) && OnRailNet(ExitZones[21].Inner, SideSoviet)) p += 2;
  if (HeldBy(21, SideGerman)) {
    if (german) p += 2;
  } else if (!german && OnRailNet(ExitZones[21].Inner, SideSoviet)) {
    p += 2;
  }
  if (!german) {
    for (int z = 15; z <= 20; ++z)
      if (HeldBy(z, SideGerman)) p -= 2;
  } else {
    for (int z = 6; z <= 10; ++z)
      if (HeldBy(z, SideSoviet)) p -= 2;
    for (int z = 1; z <= 5; ++z)
      if (HeldBy(z, SideSoviet)) p -= 6;
  }
  // Clamped only at the end, so gains can offset losses: a Soviet base of 0, 5 from cities and
  // zones 15 to 20 lost give 5 - 12 = -7, returned as 0.
  return p < 0 ? 0 : p;
}

int GetProdVal(int side, std::uint16_t type, std::uint16_t flags, bool newUnit) {
  const auto price = [newUnit](int step, int unit) { return newUnit ? unit : step; };
  const bool german = side == SideGerman;
  switch (type) {
    case UnitHQ: {
      if (!german) return price(10, 20);
      int v = SeasonYear == 1941 && Season == SeasonWinter ? price(15, 30) : price(10, 20);
      const THexPos ploesti = Resources[ResourcePloesti].Hex;
      const THexRec& h = HexArray[ploesti.Col][ploesti.Row];
      // The surcharge adds to the winter price: in winter 1941 without Ploesti a step costs 15 + 5
      // = 20 and a new HQ 30 + 10 = 40.
      if (!(h.Control == SideGerman && OnRailNet(ploesti, SideGerman))) v += price(5, 10);
      return v;
    }
    case UnitInfantry:
      if (!german) return price(2, 4);
      if (flags & UnitFlagMountain) return (flags & UnitFlagSatellite) ? price(4, 8) : price(5, 8);
      return price(4, 6);
    case UnitArmor:
      return german ? price(8, 12) : price(4, 8);
    case UnitMech:
      return german ? price(6, 9) : price(3, 6);
    case UnitCavalry:
    case UnitShock:
      return price(3, 6);
    default:
      FatalError("GetProdVal", 0, 0);
      return 0;
  }
}

int GetUnitProdVal(const TUnitRec* unit, std::int16_t steps) {
  const bool newUnit = steps <= 0 || (steps == 1 && unit->Type != UnitHQ);
  return GetProdVal(unit->Side, unit->Type, unit->Flags, newUnit);
}
