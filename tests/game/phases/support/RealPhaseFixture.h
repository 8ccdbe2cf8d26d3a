#pragma once
// A phase window on the real map picture and data files, in the main window of the game: the game is
// set up as a new game's start-up does it (picture, layout, hexes, units, images, windows, scenario),
// then the test opens the phase window and plays it by its messages, as the map and the detail area
// send them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "display/AppMessages.h"
#include "display/GameMap.h"
#include "display/GameWindows.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/UnitImages.h"
#include "model/HexControl.h"
#include "model/HexEntry.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "model/Scenario.h"
#include "model/Supply.h"
#include "model/UnitData.h"
#include "phases/Deployment.h"
#include "phases/MapMarks.h"
#include "phases/PhaseWindow.h"
#include "platform/drive/DialogDriver.h"
#include "platform/win/FileDialog.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/model/support/RealGame.h"

namespace mgtest {

struct GameChoice {
  int Year = 1941;
  std::uint32_t Season = SeasonSummer;
  bool Campaign = false;
  int Side = SideSoviet;
  std::uint16_t Mode = ModeSolitaire;
};

class RealPhaseFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    for (const char* f : {"Mossgrov.bmp", "mossgrov.ter", "mgunit.dat", "ScenData/Sum41.DAT"})
      if (!std::filesystem::exists(DataDir() / f)) GTEST_SKIP() << "no " << f << " yet";
    gPhase = {};
    gDeployment = {};
    gMapMarks = {};
    platform::SetFileDialogFolder("");
    StartApp(false);
  }
  // The new game; false (and a failure) when a loader refused.
  bool NewGame(const GameChoice& g) {
    const bool ok = Drive().Get([g] {
      PlayMode = g.Mode;
      Campaign = g.Campaign;
      ScenYear = static_cast<std::int16_t>(g.Year);
      ScenSeason = g.Season;
      LocalSide = static_cast<std::int16_t>(g.Side);
      OtherSide = static_cast<std::int16_t>(1 - g.Side);
      PhasingSide = LocalSide;
      NonPhasingSide = OtherSide;
      AutoSaveGame = 0;
      // Nothing runs after the phase: step 25 is never a step of a game (the sequencer says so in a
      // box, answered OK).
      GameStep = 25;
      if (OpenGameMap("Mossgrov.bmp") != 0) return false;
      CalcLayout();
      if (!ReadHexMapData(HFILE_ERROR).Ok() || !InitUnitData(HFILE_ERROR).Ok() || InitUnitImages() != 0) return false;
      CreateGameWindows();
      if (!LoadScenario().Ok()) return false;
      mgtest::BeginNewGameTerrain();
      RecalcSupplySources();
      MapWn->CenterOn({12, 9});
      StartLineMarks = ScenYear == 1941 && ScenSeason == SeasonSummer && !Campaign && LocalSide == SideSoviet;
      return true;
    });
    EXPECT_TRUE(ok) << "the game did not load";
    return ok;
  }
  template <class W>
  W* Open() {
    W* w = Drive().Get([] {
      auto* p = new W(MainWn);
      p->Create();
      return p;
    });
    Drive().Settle();
    OrderBoxText.clear();
    // The deploy-order box of a Solitaire deployment waits for its OK.
    if (HWND box = platform::FindBox(Drive()); box && Drive().Get([] { return PlayMode == ModeSolitaire; })) {
      OrderBoxText = platform::BoxText(Drive(), box);
      platform::PressButton(Drive(), box, "OK");
      Drive().Settle();
    }
    return w;
  }
  std::string OrderBoxText;
  HWND Phase() {
    return Drive().Get([] { return PhaseWin ? PhaseWin->HWindow : HWND{0}; });
  }
  bool PhaseOpen() {
    return Drive().Get([] { return PhaseWin != nullptr && PhaseWin->HWindow != 0; });
  }

  // A point of the hex (in view) where no unit is drawn, as the map would post it.
  static LPARAM FreePointOf(const THexPos& hex) {
    if (!MapIsHexInView(hex)) MapCenterOn(hex);
    const POINT o = MapHexToClient(hex);
    static const POINT tries[] = {{31, 23}, {8, 23}, {54, 23}, {31, 4}, {31, 44}, {20, 4}, {42, 44}, {20, 44}, {42, 4}};
    for (const POINT& t : tries) {
      const int x = o.x + t.x, y = o.y + t.y;
      THexPos at;
      if (MapClientToHex(x, y, &at) && at == hex &&
          !UnitAtPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)))
        return MAKELPARAM(x, y);
    }
    return MAKELPARAM(o.x + 31, o.y + 23);
  }
  // The point of a unit's picture on the map.
  static LPARAM UnitPointOf(const TUnitRec* u) {
    if (!MapIsHexInView(u->Hex)) MapCenterOn(u->Hex);
    const POINT o = MapHexToClient(u->Hex);
    return MAKELPARAM(o.x + u->TacOfs.x + 7, o.y + u->TacOfs.y + 9);
  }
  void ClickHex(const THexPos& hex) {
    Drive().Call([hex] { ::PostMessage(PhaseWin->HWindow, WM_MAPCLICK, 0, FreePointOf(hex)); });
    Drive().Settle();
  }
  void ClickUnitOnMap(int side, int index) {
    Drive().Call([side, index] { ::PostMessage(PhaseWin->HWindow, WM_MAPCLICK, 0, UnitPointOf(&Units[side][index])); });
    Drive().Settle();
  }
  void ClickDetailUnit(int side, int index) {
    Drive().Call([side, index] {
      ::PostMessage(PhaseWin->HWindow, WM_UNITCLICK, 0, reinterpret_cast<LPARAM>(&Units[side][index]));
    });
    Drive().Settle();
  }
  void Command(int id) {
    Drive().Call([id] { ::PostMessage(PhaseWin->HWindow, WM_COMMAND, static_cast<WPARAM>(id), 0); });
    Drive().Settle();
  }
  void EndPhase() {
    Drive().Call([] { ::PostMessage(PhaseWin->HWindow, WM_ENDPHASE, 0, 0); });
    Drive().Settle();
  }
};

}  // namespace mgtest
