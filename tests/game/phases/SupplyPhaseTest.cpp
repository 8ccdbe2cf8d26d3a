// The supply phase on the real campaign: a crafted position whose Soviet units have lost every rail
// net, the losses in unit order (a step, an elimination that hides the enemy left in the hex, an HQ
// at no steps), the quiet turn with nothing unsupplied, and two copies that disagree.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/MainWindow.h"
#include "display/MessageDialogs.h"
#include "display/TitleBarState.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/ModelState.h"
#include "phases/SupplyPhase.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/model/support/RealGame.h"
#include "tests/support/RecordingComms.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace {

namespace fs = std::filesystem;

struct Crafted {
  int step2 = 0, step1 = 0, hq = 0, enemy = 0;
};
Crafted gCrafted;

class SupplyPhase : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (!mgtest::RealDataPresent() || !fs::exists(mgtest::DataDir() / "Mossgrov.bmp")) GTEST_SKIP() << "no data yet";
    StartApp(true);
    ASSERT_TRUE(ChooseStartupOptions({}));
    Drive().RunUntilIdle(1000);
    ASSERT_EQ(factory.Made, std::vector<std::string>{"InitDepl"});
    Drive().Call([] {
      PhasingSide = SideGerman;
      NonPhasingSide = SideSoviet;
      LocalSide = SideSoviet;
      OtherSide = SideGerman;
      GameStep = 18;  // after the phase: combat, through the factory
      // The placeholder goes without a next phase: the test opens the supply phase itself.
      Quitting = 1;
      PhaseWin->Destroy();
      platform::DeleteWindowObject(PhaseWin);
      Quitting = 0;
      ClearTitleMsg1();
    });
  }
  // Three Soviet units alone on the map, in three cities (two units at 2 and 1 steps, an HQ at 1
  // step), a German unit in the hex of the one that will go, and no Soviet rail net.
  void Craft() {
    Drive().Call([] {
      gCrafted = {};
      for (int i = 1; i <= SideInfo[SideSoviet].UnitCount; ++i) {
        TUnitRec& u = Units[SideSoviet][i];
        if (u.Status == StatusOnMap) RUFHex(&u);
        u.Status = StatusReinforcement;
        int* slot = nullptr;
        if (u.Type == UnitHQ && !gCrafted.hq) slot = &gCrafted.hq;
        else if (u.Type != UnitHQ && !gCrafted.step2) slot = &gCrafted.step2;
        else if (u.Type != UnitHQ && !gCrafted.step1) slot = &gCrafted.step1;
        if (slot) *slot = i;
      }
      // The first three free cities.
      int placed = 0;
      for (int c = 1; c <= CityCount && placed < 3; ++c) {
        const THexPos hex = CityTable[c].Hex;
        if (HexStacks[hex.Col][hex.Row].Count[0] || HexStacks[hex.Col][hex.Row].Count[1]) continue;
        const int id = placed == 0 ? gCrafted.step2 : placed == 1 ? gCrafted.step1 : gCrafted.hq;
        if (AUHex(&Units[SideSoviet][id], hex)) ++placed;
      }
      Units[SideSoviet][gCrafted.step2].Steps = 2;
      Units[SideSoviet][gCrafted.step1].Steps = 1;
      Units[SideSoviet][gCrafted.hq].Steps = 1;
      for (int i = 1; i <= SideInfo[SideGerman].UnitCount && !gCrafted.enemy; ++i) {
        TUnitRec& g = Units[SideGerman][i];
        if (g.Type == UnitHQ) continue;
        if (g.Status == StatusOnMap) RUFHex(&g);
        if (AUHex(&g, Units[SideSoviet][gCrafted.step1].Hex)) {
          gCrafted.enemy = i;
          g.Revealed = 1;
        }
      }
      for (int z = 1; z <= ExitZoneCount; ++z) ExitZones[z].Owner = ExitZones[z].Holder = SideGerman;
    });
  }
  mgtest::RecordingPhaseFactory factory;
};

TEST_F(SupplyPhase, EachUnsuppliedUnitPaysInUnitOrder) {
  Craft();
  ASSERT_NE(gCrafted.enemy, 0);
  const int first = std::min({gCrafted.step2, gCrafted.step1, gCrafted.hq});
  Drive().Call([] {
    auto* w = new TSupplyPhase(MainWn);
    w->Create();
    w->DoSupplyCheck();  // returns here at the first box's wait
  });
  ASSERT_NE(Drive().Get([] { return TempMsgDlg; }), nullptr);
  const std::string firstText = Drive().Get([] { return std::string(TempMsgDlg->Text); });
  const std::string name(UnitNameOf(Units[SideSoviet][first]));
  EXPECT_EQ(firstText.rfind("Supply Check\n" + name, 0), 0u) << firstText;
  SaveScreen("phases", "supply-check-loss");
  ASSERT_TRUE(Drive().RunUntil([&] { return factory.Made.size() == 2; }, 60000)) << "ends by itself";
  EXPECT_EQ(Drive().Get([] { return Units[SideSoviet][gCrafted.step2].Steps; }), 1);
  EXPECT_EQ(Drive().Get([] { return int(Units[SideSoviet][gCrafted.step1].Status); }), StatusEliminated);
  EXPECT_EQ(Drive().Get([] { return Units[SideSoviet][gCrafted.hq].Steps; }), 0);
  EXPECT_EQ(Drive().Get([] { return int(Units[SideSoviet][gCrafted.hq].Status); }), StatusOnMap);
  EXPECT_EQ(Drive().Get([] { return int(Units[SideGerman][gCrafted.enemy].Revealed); }), 0)
      << "the enemy left alone in the hex is hidden again";
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(SuspendFlag); }), 0);
}

TEST_F(SupplyPhase, NothingUnsuppliedSaysSoAndEnds) {
  Drive().Call([] {
    auto* w = new TSupplyPhase(MainWn);
    w->Create();
    w->DoSupplyCheck();  // returns here during the pause
  });
  EXPECT_EQ(Drive().Get([] { return std::string(TitleMsg1); }), "No units unsupplied");
  SaveScreen("phases", "no-units-unsupplied");
  ASSERT_TRUE(Drive().RunUntil([&] { return factory.Made.size() == 2; }, 60000));
  EXPECT_NE(Drive().Get([] { return std::string(TitleMsg1); }), "No units unsupplied") << "the line was cleared";
}

// Two copies of a live game: this copy's counts go to the other, the other's come back; counts that
// differ are asked about, and Yes ends the game.
TEST_F(SupplyPhase, CopiesThatDisagreeAreAskedWhetherToQuit) {
  mgtest::RecordingComms comms;
  Drive().Call([] { PlayMode = ModeInteractive; });
  mgtest::Boxes.Answers = {IDYES};
  Drive().Call([] {
    auto* w = new TSupplyPhase(MainWn);
    w->Create();
    w->DoSupplyCheck();
  });
  Drive().RunUntil([&] { return !comms.Sent.empty(); }, 60000);
  ASSERT_EQ(comms.SentTypes(), std::vector<int>{MsgSupplyResult});
  EXPECT_EQ(comms.Sent[0].Data, (std::vector<std::uint8_t>{0, 0}));
  Drive().Settle();
  EXPECT_TRUE(factory.Made.size() == 1) << "waits for the other copy";
  Drive().Call([] { mgtest::DeliverGameMsg(MsgSupplyResult, {1, 0}); });
  Drive().RunUntil([] { return false; }, 2000);
  ASSERT_FALSE(mgtest::Boxes.Texts.empty());
  EXPECT_EQ(mgtest::Boxes.Texts.back(),
            "Supply mismatch: The two copies differ after the supply check:\neliminated here 0, there 1;\n"
            "lost a step here 0, there 0.\n\nQuit the game?");
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 1);
}

TEST_F(SupplyPhase, AResultOfTheWrongLengthIsRejected) {
  mgtest::RecordingComms comms;
  Drive().Call([] { PlayMode = ModeInteractive; });
  Drive().Call([] {
    auto* w = new TSupplyPhase(MainWn);
    w->Create();
    w->DoSupplyCheck();
  });
  Drive().RunUntil([&] { return !comms.Sent.empty(); }, 60000);
  Drive().Call([] { mgtest::DeliverGameMsg(MsgSupplyResult, {1, 0, 0}); });
  Drive().Settle();
  EXPECT_EQ(comms.Calls.back(), "Reject SupplyPhase 45 3");
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));
  EXPECT_EQ(factory.Made.size(), 1u) << "still waiting for a good one";
}

}  // namespace
