/*
 * Judges unit placements and finished set-ups against the scenario and campaign rules. The two
 * placement checks take one unit and a hex and return the first refusal that applies, or null when
 * the hex will do; VerifyDeploymentCheck goes over a whole side and pairs its text with a hex
 * where it has one. They read the shared map, stack and unit tables without writing to them, so a
 * placement can be asked about before it is made. The order of the tests matters: the first
 * failure is the one reported, and the on-map tests come before the table lookups that depend on
 * them.
 */
#include "phases/DeployChecks.h"

#include <cstdio>

#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/HexRules.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "model/Satellites.h"
#include "model/Scenario.h"
#include "phases/Deployment.h"

namespace {

// False throughout a campaign, even when its year and season match.
bool Is(int year, std::uint32_t season) { return !Campaign && ScenYear == year && ScenSeason == season; }

// Counts the first list only, and indexes by the hex unchecked, so the caller must pass one on the
// map.
int CountIn(const THexPos& hex, int side) { return HexStacks[hex.Col][hex.Row].Count[side]; }

const TUnitRec* UnitInList(const THexPos& hex, int side, int i) {
  const std::uint16_t id = HexStacks[hex.Col][hex.Row].Ids[side][i];
  return id >= 1 && id < UnitsPerSide ? &Units[side][id] : nullptr;
}

bool IsBadDeployTerrain(const THexPos& hex) {
  // A low byte of 128 or more has its top bit set: 0x7F passes this half of the test, 0x80 does
  // not.
  const std::uint16_t t = HexArray[hex.Col][hex.Row].Terrain;
  return (t & TerrainSea) || (t & 0xFF) >= 128;
}

// The side's first list has room, and its row of Ids is not held by the other side's second list.
bool HasRoom(const TUnitRec* unit, const THexPos& hex) {
  if (CountIn(hex, unit->Side) >= HexStackLimit(hex)) return false;
  // The copy has its overstack mark cleared so that it is judged as a member of the first list;
  // the real unit keeps its mark.
  TUnitRec probe = *unit;
  probe.Overstacked = 0;
  return CanAddUnitToHex(&probe, hex);
}

// Another German HQ than the unit on a hex of Romania or Bulgaria.
bool OtherGermanHQInRomania(const TUnitRec* unit) {
  for (int i = 1; i <= SideInfo[SideGerman].UnitCount && i < UnitsPerSide; ++i) {
    const TUnitRec& u = Units[SideGerman][i];
    // The unit itself is skipped, so an HQ already there can be moved within the area.
    if (&u == unit || u.Type != UnitHQ || !IsOnMap(u.Hex)) continue;
    const int c = HexArray[u.Hex.Col][u.Hex.Row].Country;
    if (c == CountryRomania || c == CountryBulgaria) return true;
  }
  return false;
}

// Outside a campaign a cell holds the side's number itself; in a campaign it holds an area code,
// which must be in range before its side is looked up.
bool InOwnArea(int side, std::uint16_t cell) {
  if (!Campaign) return cell == side;
  return cell >= CampaignAreaFirst && cell <= CampaignAreaLast && CampaignAreaSide(cell) == side;
}

}  // namespace

// The satellite flag outranks the type, so satellite infantry is 3 and not 1. Types without a case
// also give 3.
int GetUnitCategory(const TUnitRec* unit) {
  if (unit->Flags & UnitFlagSatellite) return 3;
  switch (unit->Type) {
    case UnitInfantry: return 1;
    case UnitArmor: return 2;
    case UnitHQ: return 4;
    default: return 3;
  }
}

int UnitClassOf(const TUnitRec* unit) {
  if (unit->Flags & UnitFlagSatellite) return UnitSatelliteClass;
  return unit->Type <= UnitTypeMax ? unit->Type : UnitSatelliteClass;
}

bool IsSummer41Rule() { return Is(1941, SeasonSummer); }

bool IsSpecialDeployHexOpen(const THexPos& hex) {
  if (Campaign) return false;
  if (hex == StalingradHex) return Is(1942, SeasonWinter);
  if (hex == KremenchugHex) return Is(1943, SeasonWinter);
  if (hex == VolkhovHex) return ScenYear == 1942 || ScenYear == 1943;
  return false;
}

// The special hexes waive only the control test; terrain, stacking and satellite limits still hold
// there.
const char* ScenPlacementCheck(const TUnitRec* unit, const THexPos& hex, bool summer41Rule) {
  if (!IsOnMap(hex)) return "Invalid hex to deploy";
  const THexRec& h = HexArray[hex.Col][hex.Row];
  if (h.Control != unit->Side && !IsSpecialDeployHexOpen(hex)) return "Invalid hex to deploy";
  if (IsBadDeployTerrain(hex)) return "Invalid terrain";
  if (!HasRoom(unit, hex)) return "Stacking exceeded";
  if (!IsSatelliteMoveAllowed(unit, hex)) return "Satellite restriction";
  if (summer41Rule) {
    if (unit->Side == SideSoviet && unit->StartCode > CityCount && AreaGrid[hex.Col][hex.Row] != 0)
      return "Must be placed in StartLine hex";
    if (h.Country == CountryHungary) return "Can't set up in Hungary";
    // Romania and Bulgaria are German-held then: the rule limits the German HQs there.
    if (unit->Side == SideGerman && unit->Type == UnitHQ &&
        (h.Country == CountryRomania || h.Country == CountryBulgaria)) {
      if (unit->Flags & UnitFlagSupreme) return "Can't set up in Romania";
      if (OtherGermanHQInRomania(unit)) return "Only one HQ allowed in Romania";
    }
  }
  return nullptr;
}

// StartCode picks the rule: 1 to CityCount names a city, a higher code must match an AreaGrid
// cell, and 0 is refused. The city refusal is built in a static buffer, so its text lasts only
// until the next such refusal.
const char* CampaignDestCheck(const TUnitRec* unit, const THexPos& hex) {
  static char text[64];
  if (!IsOnMap(hex)) return "Invalid hex";
  const std::uint16_t code = unit->StartCode;
  if (code > CityCount) {
    bool ok = AreaGrid[hex.Col][hex.Row] == code;
    // German units may also stand next to their start line: one neighbor with the code is enough.
    if (!ok && unit->Side == SideGerman)
      for (int d = 1; d <= 6 && !ok; ++d) {
        const THexPos n = GetAdjacentHex(hex, static_cast<std::int16_t>(d));
        ok = IsOnMap(n) && AreaGrid[n.Col][n.Row] == code;
      }
    if (!ok) return "Invalid start line hex";
  } else if (code >= 1) {
    if (HexDistance(hex, CityTable[code].Hex) > 1) {
      // The name is cut at 16 characters, so the text takes at most 26 + 16 = 42 and fits the
      // buffer.
      std::snprintf(text, sizeof text, "Must be on or adjacent to %.16s", CityTable[code].Name);
      return text;
    }
  } else {
    return "Invalid start line hex";
  }
  if (IsBadDeployTerrain(hex)) return "Invalid terrain";
  const THexRec& h = HexArray[hex.Col][hex.Row];
  if (h.Control != unit->Side) return "Invalid hex";
  if (h.Country == CountryHungary) return "Can't setup in Hungary";
  if (!HasRoom(unit, hex)) return "Destination at stacking limit";
  return nullptr;
}

// Returns the first shortfall, or an empty verdict when the set-up passes. The front line test and
// the last one also run in a campaign.
DeployVerdict VerifyDeploymentCheck(int side, bool otherDone) {
  for (std::int16_t col = 1; col <= MapCols; ++col)
    for (std::int16_t row = 1; row <= MapRows; ++row)
      if (InOwnArea(side, AreaGrid[col][row]) && CountIn({col, row}, side) < 1)
        return {"Not all front line hexes occupied", {col, row}};
  if (!Campaign) {
    for (std::int16_t v : SizesToAdjust)
      if (v != 0) return {"Need to adjust sizes", {}};
    for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
      const TUnitRec& u = Units[side][i];
      if (u.Status == StatusOnMap && u.Hex.Col == 0) return {"Not all units placed", {}};
    }
    if (IsSummer41Rule() && side == SideSoviet) {
      for (int c = 1; c <= CityCount; ++c) {
        const THexPos hex = CityTable[c].Hex;
        // Cities not under Soviet control, or at column 19 and beyond, need no garrison.
        if (!IsOnMap(hex) || HexArray[hex.Col][hex.Row].Control != SideSoviet || hex.Col >= 19) continue;
        const int n = CountIn(hex, SideSoviet);
        if (c == CityMoscow) {
          if (n < 3) return {"Must place 3 units in Moscow", hex};
        } else if (c == CityLeningrad) {
          if (n < 2) return {"Must place 2 units in Leningrad", hex};
        } else if ((CityTable[c].Flags & CityMajor) && n < 1) {
          return {"Must have one unit in each major city", hex};
        }
      }
    }
    if (Is(1942, SeasonWinter) && side == SideGerman) {
      const int n = CountIn(StalingradHex, SideGerman);
      bool armor = false;
      int steps = 0;
      for (int i = 0; i < n && i < StackListMax; ++i)
        if (const TUnitRec* u = UnitInList(StalingradHex, SideGerman, i)) {
          armor = armor || u->Type == UnitArmor;
          steps += u->Steps;
        }
      // Exactly four units, at least one of them armor, with 12 steps between them: 4+3+3+2
      // passes, 3+3+3+2 makes 11 and fails.
      if (n != 4 || !armor || steps < 12) return {"Insufficient units in Stalingrad", StalingradHex};
    }
    if (ScenYear == 1942 || ScenYear == 1943) {
      if (CountIn(VolkhovHex, side) < 1) return {"One unit must be placed in Volkhov", VolkhovHex};
      if (Is(1943, SeasonWinter) && side == SideSoviet && CountIn(KremenchugHex, SideSoviet) < 1)
        return {"Insufficient units west of Kremenchug", KremenchugHex};
    }
    if (Is(1944, SeasonWinter) && side == SideGerman) {
      int n = 0;
      // The 8 units are counted over all the listed hexes together, so no single hex has a
      // minimum; a failure points to the first.
      for (const THexPos& hex : CourlandHexes)
        for (int i = 0; i < CountIn(hex, SideGerman) && i < StackListMax; ++i)
          if (const TUnitRec* u = UnitInList(hex, SideGerman, i); u && u->Status == StatusOnMap) ++n;
      if (n < 8) return {"Must have 8 units in Courland", CourlandHexes[0]};
    }
  }
  // Comes last so that the side hears of its own shortfalls first. Only the side that deploys
  // second has to wait.
  if (!otherDone && side == GetSecondDeploySide()) return {"Other side not yet completed", {}};
  return {};
}
