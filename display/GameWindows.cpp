/*
 * Creates the title bar, detail area and map window from the layout globals and stores each in its
 * global pointer.
 */
#include "display/GameWindows.h"

#include "display/DispArea.h"
#include "display/GameMap.h"
#include "display/Layout.h"
#include "display/Map.h"
#include "display/MainWindow.h"
#include "display/MapScale.h"
#include "display/TitleBar.h"

void CreateGameWindows() {
  TitleBar = new TTitleBar(MainWn, 0, 0, ClientW, TitleBarH);
  TitleBar->Create();
  DispArea = new TDispArea(MainWn, MapWinW, TitleBarH + SideTopH, SidePanelW, DispAreaH);
  DispArea->Create();
  MapWn = new TMap(MainWn, 0, TitleBarH, MapWinW, MapWinH, GameMap, ZoomTac);
  MapWn->Create();
  // The overview sits right of the map, above DispArea, which starts SideTopH lower.
  MapWn->CreateScroller(MapWinW, TitleBarH, ScrollerW, ScrollerH);
}
