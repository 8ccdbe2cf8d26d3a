// The combat window's resolution: repulses, the end of a battle on each copy, pursuit fire in the
// resolver, and the rules that run when the phase ends.

#include "model/ExitZones.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "model/Satellites.h"
#include "phases/CombatRules.h"

namespace {
constexpr int CityBucharest = 11;
constexpr int ZoneRomania = 9, ZoneRomaniaSouth = 10;
}  // namespace

TUnitRec* GWeakU() {
  TUnitRec* best = nullptr;
  int bestSteps = 99, bestFire = 4;
  const int side = PhasingSide;
  for (int i = 0; i < BattleListCount(side); ++i) {
    TUnitRec* u = BattleListUnit(side, i);
    if (!u) continue;
    const int fire = GetAttackFirepower(u);
    if (u->Steps < bestSteps || (u->Steps == bestSteps && fire < bestFire)) {
      best = u;
      bestSteps = u->Steps;
      bestFire = fire;
    }
  }
  if (!best) FatalError("GWeakU", gCombat.BattleHex.Col, gCombat.BattleHex.Row);
  return best;
}

TRepulseMsg PlanRepulse(const TUnitRec* unit, int attHits) {
  TRepulseMsg m;
  m.Side = static_cast<std::uint8_t>(unit->Side);
  m.Uid = static_cast<std::uint8_t>(unit->Uid);
  const THexPos& from = gCombat.BattleHex;
  THexPos to{};
  if (IsHexDirection(unit->EntrySide) && IsOnMap(from)) to = HexArray[from.Col][from.Row].Neighbor[unit->EntrySide];
  m.To = to;
  bool open = IsOnMap(to);
  if (open) {
    const THexRec& h = HexArray[to.Col][to.Row];
    const THexStack& st = HexStacks[to.Col][to.Row];
    const int enemy = !unit->Side;
    // No way back into sea or a blocked hex, into enemy units, or into a full list.
    if (h.Terrain & (TerrainSea | TerrainBlocked)) open = false;
    if (st.Count[enemy] > 0 || st.OverCount[enemy] > 0) open = false;
    if (!CanAddUnitToHex(unit, to)) open = false;
  }
  if (!open) {
    m.Eliminated = 1;
    const int steps = unit->Steps < 0 ? 0 : unit->Steps;
    const int absorbed = attHits < 0 ? 0 : (attHits <= steps ? attHits : steps);
    m.Absorbed = static_cast<std::uint8_t>(absorbed > 255 ? 255 : absorbed);
  }
  return m;
}

bool BucharestRuleApplies() {
  const THexPos hex = CityTable[CityBucharest].Hex;
  return IsOnMap(hex) && HexArray[hex.Col][hex.Row].Control == SideSoviet && ExitZones[ZoneRomania].Owner == SideGerman;
}

bool IsRomanianSatellite(const TUnitRec* unit) {
  int country = -1;
  return GetSatelliteCountry(unit, &country) && country == CountryRomania;
}
