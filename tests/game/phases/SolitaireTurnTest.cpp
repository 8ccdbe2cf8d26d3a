// A Solitaire campaign from "Startup Options" through the phases of other code (placeholders here):
// deployment by both sides, the first save, and whole turns, with the view following the acting side.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/MainWindow.h"
#include "display/TitleBarState.h"
#include "display/VictoryWin.h"
#include "model/HexEntry.h"
#include "model/ModelState.h"
#include "model/Weather.h"
#include "phases/PhaseWindow.h"
#include "phases/PlaceholderPhase.h"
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
    ADD_FAILURE() << "no window after step " << Drive().Get([] { return GameStep; })
                  << "; boxes: " << (mgtest::Boxes.Texts.empty() ? "none" : mgtest::Boxes.Texts.back())
                  << (platform::FindBox(Drive()) ? "; a dialog is open" : "") << " quitting "
                  << int(Drive().Get([] { return Quitting; })) << " phasewin "
                  << Drive().Get([] { return PhaseWin != nullptr; }) << " receiver "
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
  SaveScreen("phases", "placeholder");
  EXPECT_EQ(Drive().Get([] { return std::string(TitleMsg1); }), NotInThisBuild);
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
  const std::vector<std::string> windows = {"HQAct",  "Combat 0 1", "HQAct",      "Combat 0 1", "Prod 0",
                                            "Prod 0", "HQAct",      "Combat 0 1", "HQAct"};
  for (std::size_t i = 0; i < windows.size(); ++i) EXPECT_EQ(seen[i].window, windows[i]) << i;
  EXPECT_EQ(seen[0].half, 2);
  EXPECT_NE(seen[2].phasing, first) << "the second player-turn is the other side's";
  EXPECT_EQ(seen[4].phasing, SideGerman) << "German production first";
  EXPECT_EQ(seen[5].phasing, SideSoviet);
  EXPECT_EQ(seen[5].half, 1);
  EXPECT_TRUE(std::filesystem::exists("turns.mg")) << "saved at the end of each player-turn";
  EXPECT_TRUE(mgtest::Boxes.Texts.empty()) << mgtest::Boxes.Texts.front();
}

// Both player-turns of a turn from HQ activation, by weather and blitz: who goes first, which windows
// come (no HQ of the side on the map: no HQ activation; none activated: no movement), the blitz phases
// of a side whose HQ blitzes.
struct TurnRow {
  const char* name;
  std::uint32_t weather;
  int blitzSide;  // -1 none
  bool noGermanHQ;
  std::vector<std::string> windows;
  std::vector<int> phasing;
};
void PrintTo(const TurnRow& r, std::ostream* os) {
  *os << r.name;
}
class WholeTurns : public SolitaireTurn, public ::testing::WithParamInterface<TurnRow> {};

TEST_P(WholeTurns, PlayBothPlayerTurns) {
  static TurnRow row;
  row = GetParam();
  Drive().Call([this] {
    SaveFileName = "turn.mg";
    Weather = row.weather;
    CurDate = TGameDate{1941, 6, 2};
    TurnFirstSide = GetFirstPlayer();
    PlayerTurnsDone = 0;
    GameStep = GameStepHQActivation;
    if (row.noGermanHQ)
      for (int i = SideInfo[SideGerman].FirstHQ; i <= SideInfo[SideGerman].LastHQ; ++i)
        if (Units[SideGerman][i].Status == StatusOnMap) {
          RUFHex(&Units[SideGerman][i]);
          Units[SideGerman][i].Status = StatusReinforcement;
        }
    if (row.blitzSide >= 0) {
      TUnitRec& hq = Units[row.blitzSide][SideInfo[row.blitzSide].FirstHQ];
      hq.HQBlitz = 1;
      hq.Steps = 2;
    }
    Quitting = 1;
    PhaseWin->Destroy();
    platform::DeleteWindowObject(PhaseWin);
    Quitting = 0;
    factory.Made.clear();
    NextGamePhase(MainWn);
  });
  Drive().RunUntil([&] { return !factory.Made.empty(); }, 10000);
  std::vector<int> phasing = {Drive().Get([] { return int(PhasingSide); })};
  while (factory.Made.size() < row.windows.size()) {
    ASSERT_TRUE(EndAndNext()) << factory.Made.size();
    phasing.push_back(Drive().Get([] { return int(PhasingSide); }));
  }
  EXPECT_EQ(factory.Made, row.windows);
  EXPECT_EQ(phasing, row.phasing);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WholeTurns,
    ::testing::Values(
        TurnRow{"DryGermanFirst", WeatherDry, -1, false, {"HQAct", "Combat 0 1", "HQAct", "Combat 0 1"}, {1, 1, 0, 0}},
        TurnRow{
            "SnowSovietFirst", WeatherSnow, -1, false, {"HQAct", "Combat 0 1", "HQAct", "Combat 0 1"}, {0, 0, 1, 1}},
        TurnRow{"GermanWithoutAnHQ", WeatherDry, -1, true, {"Combat 0 1", "HQAct", "Combat 0 1"}, {1, 0, 0}},
        TurnRow{"SovietBlitz",
                WeatherDry,
                SideSoviet,
                false,
                {"HQAct", "Combat 0 1", "HQAct", "Combat 0 1", "MV blitz", "HQMob blitz", "Combat 0 blitz 3"},
                {1, 1, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The end of a one-season scenario: the final standings, then "Scenario is complete" and the game
// goes on with the next turn.
TEST_F(SolitaireTurn, AScenarioEndShowsTheFinalStandings) {
  Drive().Call([] {
    Campaign = 0;
    CurDate = TGameDate{1941, 10, 2};
    GameStep = GameStepTurnEnd;
    Quitting = 1;
    PhaseWin->Destroy();
    platform::DeleteWindowObject(PhaseWin);
    Quitting = 0;
    NextGamePhase(MainWn);
  });
  Drive().RunUntil([&] { return factory.Made.size() > 1; }, 10000);
  EXPECT_EQ(Drive().Get([] { return int(VictoryWnOpen); }), 1);
  const HWND done = platform::FindBox(Drive());
  ASSERT_NE(done, 0u);
  EXPECT_EQ(platform::BoxText(Drive(), done),
            "Scenario is complete\n\nYou may continue to the next\nscenario or quit the game.");
  SaveScreen("phases", "final-victory");
  EXPECT_EQ(Drive().Get([] { return int(CurDate.Month); }), 11) << "on into the next turn";
}

// The campaign through placeholders to its first season end (the second half of November 1941), saving
// at the end of every player-turn; then saves taken on the way resume at the steps they hold.
TEST_F(SolitaireTurn, TheCampaignReachesItsSeasonEndAndItsSavesResume) {
  Drive().Call([] { SaveFileName = "campaign.mg"; });
  std::string kept;
  bool seasonEnd = false;
  for (int i = 0; i < 400 && !seasonEnd; ++i) {
    ASSERT_TRUE(EndAndNext()) << i;
    seasonEnd = Drive().Get([] { return VictoryWnOpen == 1; });
    // The save of the first player-turn's end holds the second player-turn's HQ activation.
    if (kept.empty() && factory.Made.back() == "HQAct" && Drive().Get([] { return PlayerTurnsDone == 1; })) {
      kept = "kept.mg";
      std::filesystem::copy_file("campaign.mg", kept);
    }
  }
  ASSERT_TRUE(seasonEnd) << "reached the final standings";
  EXPECT_EQ(Drive().Get([] { return int(CurDate.Month); }), 11) << "the campaign goes on past November";
  EXPECT_EQ(Drive().Get([] { return int(Campaign); }), 1);
  ASSERT_FALSE(kept.empty());
  SaveScreen("phases", "campaign-season-end");
  // A fresh run resumes the first kept save: the game goes on at the step it holds.
  mgtest::Boxes.Answers = {IDYES};
  Command(CM_EXIT);
  Drive().RunUntil([] { return false; }, 2000);
  ASSERT_TRUE(Drive().Finished());
  ResetModelState();
  ResetPlatform(1280, 1024);
  platform::ResourceScript rs;
  platform::ScriptError error;
  ASSERT_TRUE(platform::LoadResourceScript(mgtest::DataDir() / "mossgrove.rc", &rs, &error));
  platform::InstallResourceScript(std::move(rs));
  gMainWindow = {};
  gPhase = {};
  mgtest::Boxes = {};
  factory.Made.clear();
  StartApp(true);
  ASSERT_TRUE(ChooseStartupOptions({102}));
  const HWND open = platform::FindBox(Drive(), "Open");
  ASSERT_NE(open, 0u);
  // Whole, as the dialog starts in the folder of the file it opened last.
  ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(open, 1152), std::filesystem::absolute(kept).string()));
  ASSERT_TRUE(platform::PressButton(Drive(), open, "OK"));
  Drive().RunUntilIdle(1000);
  ASSERT_FALSE(factory.Made.empty());
  EXPECT_EQ(factory.Made.front(), "HQAct") << "the second player-turn's HQ activation";
  EXPECT_EQ(Drive().Get([] { return std::filesystem::path(SaveFileName).filename().string(); }), kept);
  EXPECT_EQ(Drive().Get([] { return int(PhasingSide); }), SideSoviet);
}

}  // namespace
