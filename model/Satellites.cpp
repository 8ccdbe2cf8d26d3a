/*
 * Decides how far satellite units may go from home. GetSatelliteCountry picks them out by flag and
 * Uid, and the move test and the restriction test both combine its answer with the year, the
 * unit's SatRestricted mark and the current control of the key cities. Losing a city therefore
 * takes effect at the next call.
 */
#include "model/Satellites.h"

#include "model/HexRules.h"
#include "model/ModelState.h"

namespace {
bool IsCityGerman(int city) {
  const THexPos h = CityTable[city].Hex;
  return HexArray[h.Col][h.Row].Control == SideGerman;
}
// Unit 37 needs Odessa German-held to go beyond its home; the others Odessa and Sevastopol.
bool CityConditionHolds(const TUnitRec* unit) {
  return unit->Uid == 37 ? IsOdessaGerman() : IsOdessaGerman() && IsSevastopolGerman();
}
}  // namespace

bool GetSatelliteCountry(const TUnitRec* unit, int* country) {
  if (!(unit->Flags & UnitFlagSatellite)) return false;
  switch (unit->Uid) {
    case 37:
    case 38:
      *country = CountryRomania;
      return true;
    case 48:
      *country = CountryHungary;
      return true;
    case 49:
      *country = CountryItaly;
      return true;
    default:
      return false;
  }
}

bool IsOdessaGerman() { return IsCityGerman(CityOdessa); }
bool IsSevastopolGerman() { return IsCityGerman(CitySevastopol); }

bool IsSatelliteMoveAllowed(const TUnitRec* unit, const THexPos& hex) {
  int country = 0;
  if (!GetSatelliteCountry(unit, &country)) return true;
  const bool cities = CityConditionHolds(unit);
  if (country == CountryItaly) {
    // Without both cities an Italian reinforcement may not enter even Romanian hexes.
    if (unit->Status == StatusReinforcement && !cities) return false;
    country = CountryRomania;  // Italy's troops stand where Romania's may
  }
  if (IsHexInOrNextToCountry(hex, country)) return true;
  // From 1943, or once the unit is marked, holding the cities no longer helps; only the home area
  // allowed above remains.
  if (unit->SatRestricted || SeasonYear >= 1943) return false;
  return cities;
}

bool IsSatelliteRestricted(const TUnitRec* unit) {
  int country = 0;
  if (unit->Status != StatusOnMap || !GetSatelliteCountry(unit, &country)) return false;
  return unit->SatRestricted || SeasonYear >= 1943 || !CityConditionHolds(unit);
}
