// The campaign start on the real map picture and data files: the main window at both scales and the
// information windows, as screenshots, and the windows' numbers at that start.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/CadreWin.h"
#include "display/DispArea.h"
#include "display/ForcesWin.h"
#include "display/Layout.h"
#include "display/ProdWin.h"
#include "display/SeaCtrlWin.h"
#include "display/TerrainWn.h"
#include "display/TitleBar.h"
#include "display/UnitImages.h"
#include "display/VictoryWin.h"
#include "model/HexControl.h"
#include "model/HexMap.h"
#include "model/Scenario.h"
#include "model/UnitData.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/game/display/support/MapFixture.h"

namespace {

// Starts the whole program on the real data files for each test and leaves it at a fixed point: a
// Solitaire campaign with the Soviet side local and the title bar showing the German initial
// deployment.
class CampaignStart : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The skip returns from SetUp before the program starts, and the test body does not run
    // either, so a machine without the data files reports a skip instead of a failure.
    for (const char* f : {"Mossgrov.bmp", "mossgrov.ter", "mgunit.dat", "ScenData/Sum41.DAT"})
      if (!std::filesystem::exists(mgtest::DataDir() / f)) GTEST_SKIP() << "no " << f << " yet";
    // The program's own start: "Startup Options" as it first comes (a new Solitaire campaign, Soviet),
    // then picture, layout, hexes, units, images, windows, scenario.
    StartApp(true);
    ASSERT_TRUE(ChooseStartupOptions({}));
    Drive().RunUntilIdle(1000);
    ok = Drive().Get([] { return MapWn != nullptr && Campaign == 1 && LocalSide == SideSoviet; });
    // Checked before ok, so a start that stopped at a message box reports that box's text. front()
    // is evaluated only when the check fails, which means the list has an entry.
    ASSERT_TRUE(mgtest::Boxes.Texts.empty()) << mgtest::Boxes.Texts.front();
    Drive().Call([] {
      MapWn->DrawMapAt({1, 1});
      PhasingSide = SideGerman;
      SetTitleBarPhase(TitleBar, "Initial Deployment", false);
    });
    ASSERT_TRUE(ok);
  }
  // Shared by the tests of this class, but set anew in each SetUp before it is read.
  static inline bool ok = false;
};

// Makes no checks of its own beyond those in SetUp; its result is two pictures to look at. Each
// RunUntilIdle lets pending repaints finish before the screen is saved.
TEST_F(CampaignStart, MapAtBothScales) {
  Drive().Call([] { MapWn->CenterOn({10, 8}); });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "campaign-start-tac");
  Drive().Call([] {
    ShowOwnership = 1;
    MapWn->ToggleZoom();
  });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "campaign-start-op-ownership");
}

TEST_F(CampaignStart, InformationWindowsShowTheStart) {
  // Both tables are read before their windows are opened below, so these checks cover the contents
  // and not the drawing.
  const TCellGrid sea = Drive().Get([] { return SeaCtrlWinCells(); });
  EXPECT_EQ(sea.At(1, 1), "Danzig");
  EXPECT_EQ(sea.At(7, 0), "Caspian Sea");
  EXPECT_EQ(sea.At(7, 1), "Baku");
  EXPECT_EQ(sea.At(7, 2), "Soviet");
  const TCellGrid forces = Drive().Get([] { return ForcesWinCells(); });
  struct Row {
    int row;
    const char* name;
    const char* units;
    const char* cv;
  };
  // Row 0 is left out, as the unit types begin at row 1. Columns 0 to 2 hold name, units and cv as
  // text, and a type with no units must show "0", not a blank.
  for (const Row& r : {Row{1, "HQs", "6", "13"}, Row{2, "Armor", "7", "14"}, Row{3, "Mech", "7", "14"},
                       Row{4, "Infantry", "30", "76"}, Row{5, "Shock", "0", "0"}, Row{6, "Cavalry", "4", "4"}}) {
    EXPECT_EQ(forces.At(r.row, 0), r.name);
    EXPECT_EQ(forces.At(r.row, 1), r.units) << r.name;
    EXPECT_EQ(forces.At(r.row, 2), r.cv) << r.name;
  }
  Drive().Call([] {
    ShowForcesWin(MainWn);
    ShowSeaCtrlWin(MainWn);
  });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "campaign-start-forces-and-sea-zones");
  // Only the forces window is closed here; the sea zone window stays open while the next ones
  // appear.
  Drive().Call([] {
    CloseForcesWin();
    ShowProdWin(MainWn);
    ShowCadreWin(MainWn);
  });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "campaign-start-production-and-cadres");
  Drive().Call([] {
    OpenVictoryWn(MainWn, false);
    OpenTerrainWn(MainWn, {10, 8});
  });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "campaign-start-victory-and-terrain");
}

}  // namespace
