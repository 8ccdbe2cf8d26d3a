#pragma once
// Small battle positions on a plain map for the combat rules: every hex clear Soviet land with its
// neighbours, every hexside clear, units of 2 steps placed by hand.

#include <gtest/gtest.h>

#include <cstdio>

#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "phases/CombatRules.h"
#include "phases/CombatState.h"
#include "tests/model/support/RecordingHost.h"

namespace mgtest {

inline void BuildPlainMap() {
  SetMapBounds(MapCols, MapRows);
  for (std::int16_t c = 1; c <= MapCols; ++c)
    for (std::int16_t r = 1; r <= MapRows; ++r) {
      THexRec& h = HexArray[c][r];
      h = THexRec{};
      h.BaseTerrain = h.Terrain = TerrainClear;
      h.Country = CountryUSSR;
      h.Control = -1;
      for (std::int16_t d = 1; d <= 6; ++d) {
        const THexPos n = GetAdjacentHex({c, r}, d);
        h.Neighbor[d] = IsOnMap(n) ? n : THexPos{};
        h.HexSide[d] = HexsideClear;
      }
    }
  gModel.HexArrayLoaded = gModel.HexStacksLoaded = gModel.UnitsLoaded = true;
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[s][i];
      u = TUnitRec{};
      u.Side = static_cast<std::uint16_t>(s);
      u.Uid = static_cast<std::uint16_t>(i);
      u.Type = UnitInfantry;
      u.MaxSteps = 4;
      u.Steps = 2;
      u.Status = StatusReinforcement;
      std::snprintf(u.Name, sizeof u.Name, "%c%d", s ? 'G' : 'S', i);
    }
}

class CombatRulesTest : public testing::Test {
 protected:
  CombatRulesTest() {
    ResetModelState();
    ResetCombatState();
    BuildPlainMap();
    PhasingSide = LocalSide = SideGerman;
    NonPhasingSide = OtherSide = SideSoviet;
    CurDate = {1942, MonthJul, 1};
    Weather = WeatherDry;
    SeasonYear = 1942;
  }
  ~CombatRulesTest() override {
    ResetCombatState();
    ResetModelState();
  }
  static constexpr std::uint16_t MonthJul = 6;

  // Puts the unit into the hex with the given type and steps; entry side and new-battle mark as given.
  TUnitRec* Place(int side, int id, THexPos hex, std::uint16_t type = UnitInfantry, int steps = 2,
                  std::uint16_t entrySide = 0, bool newBattle = false) {
    TUnitRec* u = &Units[side][id];
    u->Type = type;
    u->Steps = static_cast<std::int16_t>(steps);
    u->EntrySide = entrySide;
    u->NewBattle = newBattle;
    EXPECT_TRUE(AUHex(u, hex));
    return u;
  }
  // A battle at the hex, made the current one.
  BattleRec* Fight(THexPos hex, std::int16_t defence = 1) {
    InitCI();
    std::int16_t i = 0;
    EXPECT_TRUE(FindBattleIndex(hex, &i));
    BattleRec* b = &BattleTbl[i];
    b->Defence = defence;
    BeginBattle(b);
    return b;
  }
  RecordingHost host;
};

}  // namespace mgtest
