// Combat on the real map and data files of the campaign: a Solitaire battle with an air strike,
// the fortress rule at Leningrad and Sevastopol, the Bucharest rule, strikes across real exit zones;
// screenshots of the strike marks, the confirm buttons and a battle.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/Map.h"
#include "display/TitleBar.h"
#include "model/ExitZones.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/MoveRules.h"
#include "model/Satellites.h"
#include "phases/CombatChecks.h"
#include "phases/CombatPhase.h"
#include "phases/CombatRules.h"
#include "phases/MapMarks.h"
#include "platform/sys/Rand.h"
#include "platform/win/Button.h"
#include "platform/win/WindowSystem.h"
#include "platform/drive/DialogDriver.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/game/phases/support/CombatWindowDriver.h"

namespace mgtest {
namespace {

class CombatCampaign : public CombatWindowDriver {
 protected:
  void SetUp() override {
    CombatWindowDriver::SetUp();
    for (const char* f : {"Mossgrov.bmp", "mossgrov.ter", "mgunit.dat", "ScenData/Sum41.DAT"})
      if (!std::filesystem::exists(DataDir() / f)) GTEST_SKIP() << "no " << f << " yet";
    gPhase = {};
    StartApp(true);
    ASSERT_TRUE(ChooseStartupOptions({}));
    Drive().RunUntilIdle(1000);
    ASSERT_TRUE(Drive().Get([] { return MapWn != nullptr && Campaign == 1; }));
    // The deployment window waits in its order box while it is made: answered first, so the window is
    // whole before it goes.
    if (const HWND order = platform::FindBox(Drive()); order && platform::BoxText(Drive(), order).rfind("As the ", 0) == 0) {
      ASSERT_TRUE(platform::PressButton(Drive(), order, "OK"));
      Drive().RunUntilIdle(1000);
    }
    Drive().Call([] {
      // The deployment window the start opened goes without a next phase; the combat window comes next.
      if (TPhaseWindow* w = PhaseWin) {
        w->Superseded = 1;
        PhaseWin = nullptr;
        PhaseWinExists = 0;
        platform::DeleteWindowObject(w);
      }
      GameStep = 25;
      PlayMode = ModeSolitaire;
      PhasingSide = LocalSide = SideGerman;
      NonPhasingSide = OtherSide = SideSoviet;
      VerifyEndPhase = 0;
      VerifyUnsupportedAttacks = 1;
      AutoFireSelect = 0;
      AutoSaveGame = 0;
      CurDate = {1941, MonthJun + 1, 1};
      srand(11);
    });
  }
  // A German unit moved from its place into the hex as a new attacker from the direction.
  static TUnitRec* MoveIn(int id, THexPos hex, std::int16_t dir) {
    TUnitRec* u = &Units[SideGerman][id];
    if (u->Status == StatusOnMap) RUFHex(u);
    u->Status = StatusReinforcement;
    u->Overstacked = 0;
    u->NewBattle = 1;
    u->EntrySide = static_cast<std::uint16_t>(dir);
    AUHex(u, hex);
    return u;
  }
  // The first Soviet unit on the map that is not an HQ, and its hex.
  static TUnitRec* SovietTarget(std::int16_t minCol) {
    for (int i = 1; i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[SideSoviet][i];
      if (u.Status == StatusOnMap && u.Type != UnitHQ && u.Hex.Col >= minCol && !HexArray[u.Hex.Col][u.Hex.Row].City &&
          HexStacks[u.Hex.Col][u.Hex.Row].Count[SideSoviet] == 1)
        return &u;
    }
    return nullptr;
  }
};

TEST_F(CombatCampaign, SolitaireBattleWithAnAirStrike) {
  const THexPos hex = Drive().Get([] { return SovietTarget(6)->Hex; });
  Drive().Call([hex] {
    // Two German infantry attack from the west; an activated HQ stands beside them.
    const THexPos west = HexArray[hex.Col][hex.Row].Neighbor[DirSW];
    MoveIn(1, hex, DirSW);
    MoveIn(2, hex, DirSW);
    TUnitRec* hq = &Units[SideGerman][52];
    if (hq->Status == StatusOnMap) RUFHex(hq);
    hq->Overstacked = 0;
    AUHex(hq, west);
    hq->HQActive = 1;
    hq->HQValue = 3;
    MapWn->CenterOn(hex);
  });
  Open();
  ASSERT_EQ(State(), CombatStatePickStrikeHQ);
  ClickUnit(Drive().Get([] { return &Units[SideGerman][52]; }));
  ASSERT_EQ(State(), CombatStatePickStrikeHex);
  Drive().Call([hex] { Win()->PickAirStrikeHex(hex); });
  Settle();
  EXPECT_EQ(Drive().Get([hex] { return int{AirStrikeMarks[hex.Col][hex.Row]}; }),
            Drive().Get([] { return AirStrikeSize(&Units[SideGerman][52]); }));
  EXPECT_GT(Drive().Get([hex] { return int{AirStrikeMarks[hex.Col][hex.Row]}; }), 0);
  Drive().RunUntilIdle(500);
  SaveScreen("phases", "combat-strike-mark-tac");
  Button(IDC_PHASE4);  // End Air
  ASSERT_EQ(State(), CombatStatePickBattle);
  Drive().Call([hex] { Win()->PickBattleHex(hex); });
  Settle();
  // The battle waits for the player somewhere: a loss, a repulse or an attacker's fire.
  bool shot = false;
  for (int guard = 0; guard < 40 && Win(); ++guard) {
    const std::uint16_t s = State();
    if (!shot && (s == CombatStateAttFire || s == CombatStateApplyHits || s == CombatStatePickRepulse)) {
      Drive().RunUntilIdle(500);
      SaveScreen("phases", "combat-battle-solitaire");
      shot = true;
    }
    if (s == CombatStateAttFire)
      ClickUnit(Drive().Get([] { return BattleListUnit(SideGerman, Win()->AttFireIndex); }));
    else if (s == CombatStateApplyHits)
      ClickUnit(Drive().Get([] { return UnitToTakeLoss(Win()->LossSide); }));
    else if (s == CombatStatePickRepulse)
      ClickUnit(Drive().Get([] { return GWeakU(); }));
    else
      break;
  }
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);
  EXPECT_EQ(Drive().Get([hex] { return AirStrikeMarks[hex.Col][hex.Row]; }), 0);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][52].HQActive; }), 0);  // deactivated at the end
  for (const auto& t : Boxes.Texts)
    EXPECT_TRUE(t == "Fatal Error: NextGamePhase [25] [0]" || t.find("Fatal") == std::string::npos) << t;
}

TEST_F(CombatCampaign, NextHQFindingNoneBlinksNothing) {
  const THexPos hex = Drive().Get([] { return SovietTarget(6)->Hex; });
  Drive().Call([hex] {
    MoveIn(1, hex, DirSW);
    TUnitRec* hq = &Units[SideGerman][52];
    if (hq->Status == StatusOnMap) RUFHex(hq);
    hq->Overstacked = 0;
    AUHex(hq, HexArray[hex.Col][hex.Row].Neighbor[DirSW]);
    hq->HQActive = 1;
    hq->HQValue = 3;
  });
  Open();
  ASSERT_EQ(State(), CombatStatePickStrikeHQ);
  const auto blinkAfterNextHQ = [this] {
    return Drive().Get([] {
      StopBlinkUnit();
      Win()->NextAirStrikeHQ();
      return BlinkUnit;
    });
  };
  EXPECT_EQ(blinkAfterNextHQ(), Drive().Get([] { return &Units[SideGerman][52]; }));
  Drive().Call([] { Units[SideGerman][52].AirStrike = 1; });  // every activated HQ has struck
  EXPECT_EQ(blinkAfterNextHQ(), nullptr);
}

TEST_F(CombatCampaign, OptionalAttackConfirmButtons) {
  const THexPos hex = Drive().Get([] { return SovietTarget(6)->Hex; });
  Drive().Call([hex] {
    TUnitRec* g = MoveIn(1, hex, DirSW);
    g->NewBattle = 0;  // there before this turn: not required
    MapWn->CenterOn(hex);
  });
  Open();
  ASSERT_EQ(State(), CombatStatePickBattle);
  Drive().Call([hex] { Win()->PickBattleHex(hex); });
  Settle();
  ASSERT_EQ(State(), CombatStateConfirmAttack);
  Drive().RunUntilIdle(500);
  SaveScreen("phases", "combat-confirm-buttons");
  const HWND attack = Drive().Get([] { return Win()->AttackBtn->HWindow; });
  EXPECT_EQ(Drive().Text(attack), "Attack");
  Button(IDC_PHASE7);
  EXPECT_EQ(State(), CombatStatePickBattle);
}

TEST_F(CombatCampaign, FortressRuleAtLeningradAndSevastopol) {
  for (int city : {CityLeningrad, CitySevastopol}) {
    SCOPED_TRACE(CityTable[city].Name);
    const int n = Drive().Get([city] {
      const THexPos at = CityTable[city].Hex;
      HexArray[at.Col][at.Row].Control = SideSoviet;
      TUnitRec* s = &Units[SideSoviet][1];
      if (s->Status == StatusOnMap) RUFHex(s);
      s->Overstacked = 0;
      AUHex(s, at);
      TUnitRec* g = MoveIn(3, at, DirSW);
      g->NewBattle = 0;
      const int battles = InitCI();
      std::int16_t i = 0;
      const bool found = FindBattleIndex(at, &i);
      const int required = found ? BattleTbl[i].Required : -1;
      RUFHex(g);
      g->Status = StatusReinforcement;
      return battles > 0 ? required : -2;
    });
    EXPECT_EQ(n, 1);
  }
}

TEST_F(CombatCampaign, BucharestRuleTakesTheRomaniansOffOnce) {
  Drive().Call([] {
    const THexPos b = CityTable[11].Hex;
    HexArray[b.Col][b.Row].Control = SideSoviet;
    ExitZones[9].Owner = SideGerman;
  });
  const int romanians = Drive().Get([] {
    int n = 0;
    for (int i = 1; i < UnitsPerSide; ++i)
      if (Units[SideGerman][i].Status == StatusOnMap && IsRomanianSatellite(&Units[SideGerman][i])) ++n;
    return n;
  });
  ASSERT_GT(romanians, 0) << "the campaign starts with Romanian units on the map";
  Open();  // no battles: the box, then the end of the phase runs the rule
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);
  EXPECT_EQ(Drive().Get([] {
    int n = 0;
    for (int i = 1; i < UnitsPerSide; ++i)
      if (Units[SideGerman][i].Status == StatusOnMap && IsRomanianSatellite(&Units[SideGerman][i])) ++n;
    return n;
  }),
            0);
  EXPECT_EQ(Drive().Get([] { return ExitZones[9].Owner; }), -1);
  EXPECT_EQ(Drive().Get([] { return ExitZones[10].Owner; }), -1);
  EXPECT_FALSE(Drive().Get([] { return BucharestRuleApplies(); }));
}

TEST_F(CombatCampaign, StrikesAcrossRealExitZones) {
  // An HQ in the box of zone 5 reaches the boxes of zones 4 and 6 of the west edge only with value 2.
  const auto check = [&](int zone, int value) {
    return Drive().Get([zone, value] {
      ResetCombatState();
      TUnitRec* hq = &Units[SideGerman][53];
      if (hq->Status == StatusOnMap) RUFHex(hq);
      hq->Overstacked = 0;
      AUHex(hq, ExitZones[5].Box);
      hq->HQActive = 1;
      hq->HQValue = static_cast<std::int16_t>(value);
      const THexPos target = ExitZones[zone].Box;
      NumBattles = 1;
      BattleTbl[1] = BattleRec{};
      BattleTbl[1].Hex = target;
      const std::uint8_t was = HexArray[target.Col][target.Row].Battle;
      HexArray[target.Col][target.Row].Battle = 1;
      std::int16_t index = 0;
      const char* r = PickAirStrikeHexCheck(hq, target, &index);
      HexArray[target.Col][target.Row].Battle = was;
      return std::string(r ? r : "");
    });
  };
  ASSERT_TRUE(
      Drive().Get([] { return IsExitBoxTerrain(HexArray[ExitZones[5].Box.Col][ExitZones[5].Box.Row].BaseTerrain); }));
  EXPECT_EQ(check(4, 2), "");
  EXPECT_EQ(check(6, 3), "");
  EXPECT_EQ(check(4, 1), "Can't command into this Exit Zone");
  EXPECT_EQ(check(7, 3), "Out of range of HQ");
}

}  // namespace
}  // namespace mgtest
