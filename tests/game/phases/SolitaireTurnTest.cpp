// A Solitaire campaign from "Startup Options" through the phases of other code (placeholders here):
// deployment by both sides, the first save, and whole turns, with the view following the acting side.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/MainWindow.h"
#include "model/ModelState.h"
#include "phases/PhaseWindow.h"
#include "phases/SavePhase.h"
#include "phases/Sequencer.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace {

class SolitaireTurn : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    for (const char* f : {"Mossgrov.bmp", "mossgrov.ter", "mgunit.dat", "ScenData/Sum41.DAT"})
      if (!std::filesystem::exists(mgtest::DataDir() / f)) GTEST_SKIP() << "no " << f << " yet";
    StartApp(true);
    ASSERT_TRUE(ChooseStartupOptions({}));
    Drive().RunUntilIdle(1000);
  }
  // Runs until a phase window after the first `before` is open (or the program ends); false when none came.
  bool NextWindow(std::size_t before) {
    Drive().RunUntil([&] { return factory.Made.size() > before || Quitting; }, 60 * 1000);
    if (factory.Made.size() > before) return true;
    ADD_FAILURE() << "no window after step " << Drive().Get([] { return GameStep; }) << "; boxes: "
                  << (mgtest::Boxes.Texts.empty() ? "none" : mgtest::Boxes.Texts.back())
                  << (platform::FindBox(Drive()) ? "; a dialog is open" : "") << " quitting " << int(Drive().Get([] { return Quitting; }))
                  << " phasewin " << Drive().Get([] { return PhaseWin != nullptr; }) << " receiver "
                  << Drive().Get([] { return GetMsgHandlerWindow(); });
    return false;
  }
  // "End Phase" on the window now open, then the next one.
  bool EndAndNext() {
    const std::size_t before = factory.Made.size();
    Drive().Call([] { mgtest::EndPhase(); });
    return NextWindow(before);
  }
  mgtest::RecordingPhaseFactory factory;
};

TEST_F(SolitaireTurn, DeploysBothSidesThenPlaysTurnsThroughThePlaceholders) {
  // Step 0 goes on into step 2 in the same call: no exchange in Solitaire; the first deployer is Soviet.
  EXPECT_EQ(factory.Made, (std::vector<std::string>{"InitDepl"}));
  EXPECT_EQ(Drive().Get([] { return LocalSide; }), SideSoviet);
  EXPECT_EQ(Drive().Get([] { return GameStep; }), GameStepInitSave);
  // The first save asks for a name; Cancel skips it.
  Drive().Call([] { mgtest::EndPhase(); });
  Drive().RunUntilIdle(1000);
  const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename");
  ASSERT_NE(save, 0u);
  ASSERT_TRUE(platform::PressButton(Drive(), save, "Cancel"));
  ASSERT_TRUE(NextWindow(1));
  EXPECT_EQ(factory.Made.back(), "InitDepl");
  EXPECT_EQ(Drive().Get([] { return LocalSide; }), SideGerman) << "the view follows the second deployer";
  Drive().Call([] { SaveFileName = "turns.mg"; });

  // June II (no production), then July I with both sides' production; each player-turn: HQ
  // activation (no HQ activated: no movement or mobilization), combat, then supply and the save.
  struct Seen {
    std::string window;
    int phasing;
    int half;
  };
  std::vector<Seen> seen;
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(EndAndNext());
    seen.push_back({factory.Made.back(), Drive().Get([] { return int(PhasingSide); }),
                    Drive().Get([] { return int(CurDate.Half); })});
  }
  const int first = seen[0].phasing;
  const std::vector<std::string> windows = {"HQAct", "Combat 0 1", "HQAct", "Combat 0 1", "Prod 0",
                                            "Prod 0", "HQAct", "Combat 0 1", "HQAct"};
  for (std::size_t i = 0; i < windows.size(); ++i) EXPECT_EQ(seen[i].window, windows[i]) << i;
  EXPECT_EQ(seen[0].half, 2);
  EXPECT_NE(seen[2].phasing, first) << "the second player-turn is the other side's";
  EXPECT_EQ(seen[4].phasing, SideGerman) << "German production first";
  EXPECT_EQ(seen[5].phasing, SideSoviet);
  EXPECT_EQ(seen[5].half, 1);
  EXPECT_TRUE(std::filesystem::exists("turns.mg")) << "saved at the end of each player-turn";
  EXPECT_TRUE(mgtest::Boxes.Texts.empty()) << mgtest::Boxes.Texts.front();
}

}  // namespace
