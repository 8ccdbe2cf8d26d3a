// A Solitaire campaign from "Startup Options" to a player-turn whose HQ is activated: the sequencer
// makes the movement window, then the mobilization window, then combat (the other phases are
// placeholders here).
#include <gtest/gtest.h>

#include <filesystem>

#include "display/MainWindow.h"
#include "display/TitleBarState.h"
#include "model/HQCommand.h"
#include "model/ModelState.h"
#include "phases/HQMobPhase.h"
#include "phases/MVPhase.h"
#include "phases/PhaseFactory.h"
#include "phases/PhaseWindow.h"
#include "phases/SavePhase.h"
#include "phases/Sequencer.h"
#include "platform/drive/DialogDriver.h"
#include "platform/win/DialogIds.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace {

// Placeholders for every phase but movement and mobilization, which are the real windows.
class Factory : public mgtest::RecordingPhaseFactory {
 public:
  TPhaseWindow* NewMVPhase(TWindow* parent, bool blitz) override {
    Made.push_back(blitz ? "MV blitz" : "MV");
    return MakeMVPhase(parent, blitz);
  }
  TPhaseWindow* NewHQMobPhase(TWindow* parent, bool blitz) override {
    Made.push_back(blitz ? "HQMob blitz" : "HQMob");
    return MakeHQMobPhase(parent, blitz);
  }
};

class MovementTurn : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    for (const char* f : {"Mossgrov.bmp", "mossgrov.ter", "mgunit.dat", "ScenData/Sum41.DAT"})
      if (!std::filesystem::exists(mgtest::DataDir() / f)) GTEST_SKIP() << "no " << f << " yet";
    StartApp(true);
    ASSERT_TRUE(ChooseStartupOptions({}));
    Drive().RunUntilIdle(1000);
  }
  bool EndAndNext() {
    const std::size_t before = factory.Made.size();
    Drive().Call([] { mgtest::EndPhase(); });
    Drive().RunUntil([&] { return factory.Made.size() > before || Quitting; }, 60 * 1000);
    return factory.Made.size() > before;
  }
  Factory factory;
};

TEST_F(MovementTurn, TheSequencerMakesTheMovementAndMobilizationWindows) {
  // Both deployments (the first save skipped), then the first HQ activation.
  Drive().Call([] { mgtest::EndPhase(); });
  Drive().RunUntilIdle(1000);
  const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename");
  ASSERT_NE(save, 0u);
  ASSERT_TRUE(platform::PressButton(Drive(), save, "Cancel"));
  Drive().RunUntil([&] { return factory.Made.size() > 1; }, 60 * 1000);
  Drive().Call([] {
    SaveFileName = "turn.mg";
    AutoSaveGame = 0;
  });
  ASSERT_TRUE(EndAndNext());
  ASSERT_EQ(factory.Made.back(), "HQAct");

  // The activation phase's work, done here: one HQ of the phasing side active.
  const int side = Drive().Get([] { return int(PhasingSide); });
  Drive().Call([side] {
    for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ; ++i) {
      TUnitRec& hq = Units[side][i];
      if (hq.Status == StatusOnMap && !(hq.Flags & UnitFlagSupreme)) {
        hq.HQActive = 1;
        hq.HQValue = 3;
        break;
      }
    }
  });
  ASSERT_TRUE(EndAndNext());
  ASSERT_EQ(factory.Made.back(), "MV");
  EXPECT_NE(Drive().Get([] { return dynamic_cast<TMVPhase*>(PhaseWin); }), nullptr);
  EXPECT_EQ(Drive().Get([] { return LocalSide; }), side) << "Solitaire shows the phasing side";
  EXPECT_EQ(Drive().Get([] { return std::string(TitleMsg1); }), "Select unit to move");

  // The end of movement saves, with the step it finished.
  Drive().Call([] { AutoSaveGame = 1; });
  mgtest::Boxes.Answers = {IDYES, IDYES};
  ASSERT_TRUE(EndAndNext());
  ASSERT_EQ(factory.Made.back(), "HQMob");
  EXPECT_TRUE(std::filesystem::exists("turn.mg"));
  EXPECT_EQ(Drive().Get([] { return LastSaveStep; }), GameStepMovement);
  EXPECT_NE(Drive().Get([] { return dynamic_cast<THQMobPhase*>(PhaseWin); }), nullptr);
  EXPECT_EQ(Drive().Get([] { return std::string(TitleMsg1); }), "Select HQ to mobilize");
  ASSERT_TRUE(EndAndNext());
  EXPECT_EQ(factory.Made.back().rfind("Combat", 0), 0u) << factory.Made.back();
  EXPECT_EQ(Drive().Get([] { return LastSaveStep; }), GameStepMobilization);
}

}  // namespace
