// The start of a game, behind WM_STARTGAME. Until the start-up options dialog exists, every run opens a
// new Solitaire campaign at its start with the Soviet side in view, loading in the game's order: map
// picture, layout, hexes, units, unit images, child windows, scenario. A loader that fails shows its box
// and ends the program with the loader's exit code.

#include "phases/StartUp.h"

#include <cstdio>

#include "display/GameMap.h"
#include "display/GameWindows.h"
#include "display/Map.h"
#include "display/MainWindow.h"
#include "display/TitleBar.h"
#include "display/UnitImages.h"
#include "model/HexControl.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "model/Scenario.h"
#include "model/UnitData.h"
#include "platform/win/MessageBox.h"

namespace {

constexpr const char* kMapPicture = "Mossgrov.bmp";

// The loader boxes: "Error %d" captioned with the loader's name.
int LoaderFailed(int error, const char* format, const char* caption, UINT icon, int exitCode) {
  char text[64];
  std::snprintf(text, sizeof text, format, error);
  MessageBox(MainWn ? MainWn->HWindow : 0, text, caption, MB_OK | icon);
  PostQuitMessage(exitCode);
  return 1;
}

}  // namespace

LRESULT TMossGroveWindow::EvStartGame(WPARAM, LPARAM) {
  if (!OpenCampaignAtStart) return 1;
  PlayMode = ModeSolitaire;
  Campaign = 1;
  ScenYear = 1941;
  ScenSeason = SeasonSummer;
  LocalSide = SideSoviet;
  OtherSide = SideGerman;

  if (int r = OpenGameMap(kMapPicture); r != 0)
    return LoaderFailed(r, "Error %d occured opening map", kMapPicture, MB_ICONEXCLAMATION, 1);
  CalcLayout();
  if (LoadResult r = ReadHexMapData(HFILE_ERROR); !r.Ok())
    return LoaderFailed(r.Code, "Error %d", "ReadHexMapData", 0, 2);
  if (LoadResult r = InitUnitData(HFILE_ERROR); !r.Ok()) return LoaderFailed(r.Code, "Error %d", "InitUnitData", 0, 3);
  if (int r = InitUnitImages(); r != 0) return LoaderFailed(r, "Error %d", "InitUnitImages", 0, 4);
  CreateGameWindows();
  if (LoadResult r = LoadScenario(); !r.Ok())
    return LoaderFailed(r.Code, "Error %d loading scenario", "File error", MB_ICONEXCLAMATION, 5);
  RecalcSupplySources();
  HexControlChk();
  PhasingSide = LocalSide;
  NonPhasingSide = OtherSide;
  SetTitleBarPhase(TitleBar, "Campaign start", false);
  MapWn->CenterOn({12, 9});
  Invalidate(true);
  return 1;
}
