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
#include "tests/game/phases/support/PlainMap.h"
#include "tests/model/support/RecordingHost.h"

namespace mgtest {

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
