#pragma once
// A player who deploys a scenario side by the rules: each candidate in turn goes where the side's
// special rules still need units, then to an empty front-line hex, then anywhere the rules accept.
// Pure choices over the game state; the test clicks them.

#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "phases/DeployChecks.h"

namespace mgtest {

inline int CountOn(const THexPos& h, int side) { return HexStacks[h.Col][h.Row].Count[side]; }

inline bool HasArmor(const THexPos& h, int side) {
  const THexStack& st = HexStacks[h.Col][h.Row];
  for (int i = 0; i < st.Count[side]; ++i)
    if (Units[side][st.Ids[side][i]].Type == UnitArmor) return true;
  return false;
}

// Where the unit should go next; 0,0 when no hex accepts it.
inline THexPos ChooseDeployHex(const TUnitRec* u) {
  const int side = u->Side;
  const bool s41 = IsSummer41Rule();
  const auto ok = [&](const THexPos& h) { return IsOnMap(h) && !ScenPlacementCheck(u, h, s41); };
  const auto scan = [&](auto pred) -> THexPos {
    for (std::int16_t c = 1; c <= MapCols; ++c)
      for (std::int16_t r = 1; r <= MapRows; ++r)
        if (pred(THexPos{c, r}) && ok({c, r})) return {c, r};
    return {};
  };
  const bool startLine = s41 && side == SideSoviet && u->StartCode > CityCount;
  if (startLine) {
    if (THexPos h = scan([&](const THexPos& p) { return AreaGrid[p.Col][p.Row] == 0 && CountOn(p, side) == 0; }); h.Col) return h;
    return scan([&](const THexPos& p) { return AreaGrid[p.Col][p.Row] == 0; });
  }
  if (s41 && side == SideSoviet)
    for (int c = 1; c <= CityCount; ++c) {
      const THexPos h = CityTable[c].Hex;
      if (!IsOnMap(h) || HexArray[h.Col][h.Row].Control != SideSoviet || h.Col >= 19) continue;
      const int need = c == CityMoscow ? 3 : c == CityLeningrad ? 2 : (CityTable[c].Flags & CityMajor) ? 1 : 0;
      if (CountOn(h, side) < need && ok(h)) return h;
    }
  if (!Campaign && ScenYear == 1942 && ScenSeason == SeasonWinter && side == SideGerman) {
    const int n = CountOn(StalingradHex, side);
    if (n < 4 && (n < 3 || HasArmor(StalingradHex, side) || u->Type == UnitArmor) && ok(StalingradHex))
      return StalingradHex;
  }
  if (!Campaign && (ScenYear == 1942 || ScenYear == 1943) && CountOn(VolkhovHex, side) < 1 && ok(VolkhovHex))
    return VolkhovHex;
  if (!Campaign && ScenYear == 1943 && ScenSeason == SeasonWinter && side == SideSoviet &&
      CountOn(KremenchugHex, side) < 1 && ok(KremenchugHex))
    return KremenchugHex;
  if (!Campaign && ScenYear == 1944 && ScenSeason == SeasonWinter && side == SideGerman) {
    int n = 0;
    for (const THexPos& h : CourlandHexes) n += CountOn(h, side);
    if (n < 8)
      for (const THexPos& h : CourlandHexes)
        if (ok(h)) return h;
  }
  if (THexPos h = scan([&](const THexPos& p) { return AreaGrid[p.Col][p.Row] == side && CountOn(p, side) == 0; }); h.Col)
    return h;
  // The rear: hexes of the side behind its front line, then anything.
  if (THexPos h = scan([&](const THexPos& p) { return AreaGrid[p.Col][p.Row] == AreaNone && CountOn(p, side) < 2; }); h.Col)
    return h;
  return scan([](const THexPos&) { return true; });
}

}  // namespace mgtest
