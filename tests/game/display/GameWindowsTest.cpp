// The main window with all its children over a made-up map, and the information windows: screenshots
// to look at, and the placing the layout gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "display/AppMessages.h"
#include "display/CadreWin.h"
#include "display/Delay.h"
#include "display/DispArea.h"
#include "display/DisplayHost.h"
#include "display/ForcesWin.h"
#include "display/GameWindows.h"
#include "display/Layout.h"
#include "display/MainWindow.h"
#include "display/MessageDialogs.h"
#include "display/MossGroveApp.h"
#include "display/ProdWin.h"
#include "display/PromptArea.h"
#include "display/SeaCtrlWin.h"
#include "display/TerrainWn.h"
#include "display/TitleBar.h"
#include "display/UnitImages.h"
#include "display/VictoryWin.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "phases/MapMarks.h"
#include "platform/drive/DialogDriver.h"
#include "platform/win/ResourceScript.h"
#include "platform/win/VirtualKeys.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/game/display/support/MapFixture.h"

namespace {

class GameWindows : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    mgtest::WriteTestMapPicture("Mossgrov.bmp");
    StartApp();
  }
  // What the start-up sequence does for a game: the picture, the layout, the children.
  static void BuildWindows() {
    ASSERT_EQ(OpenGameMap("Mossgrov.bmp"), 0);
    ASSERT_EQ(CalcLayout(), 0);
    InitUnitImages();
    CreateGameWindows();
  }
  // A few units of both sides around Warsaw, revealed as their owner sees them.
  static void PlaceUnits() {
    struct U {
      int side, id, type, steps, col, row;
    };
    const U units[] = {{1, 1, UnitHQ, 3, 6, 4}, {1, 2, UnitArmor, 4, 6, 4}, {1, 3, UnitInfantry, 2, 7, 5},
                       {1, 4, UnitMech, 3, 7, 5}, {0, 1, UnitInfantry, 4, 8, 4}, {0, 2, UnitCavalry, 1, 8, 4},
                       {0, 3, UnitShock, 3, 9, 5}};
    for (const U& u : units) {
      TUnitRec& r = Units[u.side][u.id];
      r.Side = static_cast<std::uint16_t>(u.side);
      r.Uid = static_cast<std::uint16_t>(u.id);
      r.Type = static_cast<std::uint16_t>(u.type);
      r.Steps = static_cast<std::int16_t>(u.steps);
      r.MaxSteps = u.type == UnitHQ ? 3 : 4;
      r.Status = StatusOnMap;
      r.Revealed = 1;
      r.Supplied = 1;
      r.MovePoints = 3;
      std::snprintf(r.Name, sizeof r.Name, "%s%d", u.side ? "G" : "S", u.id);
      AUHex(&r, {static_cast<std::int16_t>(u.col), static_cast<std::int16_t>(u.row)});
      RedrawUnitImageInSheet(&r);
    }
  }
};

TEST_F(GameWindows, MainWindowOfAGameAtBothScales) {
  Drive().Call([] {
    BuildWindows();
    PlaceUnits();
    for (auto& col : HexArray)
      for (auto& h : col) h.Control = -1;
    HexArray[8][4].Control = 0;
    HexArray[6][4].Control = 1;
    ShowOwnership = 1;
    AirStrikeMarks[8][4] = 3;
    MapWn->DrawMapAt({3, 2});
    PhasingSide = SideGerman;
    SideInfo[1].SupremeCmds = 2;
    SetTitleBarPhase(TitleBar, "Movement", true);
    SetTitleMsg1Text("German Movement Phase");
    SetTitleMsg2Text("Select a unit to move");
    ShowPrompt("Click a unit to move");
    static const THexPos hex{6, 4};
    DispArea->DisplayHexUnits(1, &hex);
  });
  Drive().RunUntilIdle(1000);
  EXPECT_EQ(Drive().Get([] { return MapWn->TopLeft; }), (THexPos{3, 2}));
  SaveScreen("display", "main-window-tac");
  Drive().Call([] { MainWn->PostMessage(WM_COMMAND, CM_OPMAP, 0); });
  Drive().RunUntilIdle(1000);
  EXPECT_EQ(Drive().Get([] { return MapWn->Zoom; }), ZoomOp);
  SaveScreen("display", "main-window-op");
}

// The blink timer runs only while a unit blinks: an idle one would shorten every later pause.
TEST_F(GameWindows, BlinkTimerOnlyWhileAUnitBlinks) {
  auto timerOn = [this] { return Drive().Get([] { return gBlink.BlinkTimerOn; }); };
  Drive().Call([] {
    BuildWindows();
    PlaceUnits();
    MapWn->DrawMapAt({3, 2});
    StartBlinkUnitOnMap(&Units[1][2], false);
  });
  EXPECT_TRUE(timerOn());
  Drive().Advance(600);
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(BlinkShown); }), 0);  // shown 500 ms, then black
  Drive().Call([] { StopBlinkUnitOnMap(); });
  EXPECT_FALSE(timerOn());
  static TUnitRec offMap;
  Drive().Call([] { StartBlinkUnitOnMap(&offMap, false); });
  EXPECT_FALSE(timerOn());
  // A unit that leaves its hex stops blinking at the next tick.
  Drive().Call([] {
    StartBlinkUnitOnMap(&Units[1][2], true);
    Units[1][2].Hex = {9, 9};
  });
  Drive().Advance(150);
  EXPECT_FALSE(timerOn());
  EXPECT_EQ(Drive().Get([] { return BlinkUnit; }), nullptr);
}

TEST_F(GameWindows, InformationWindows) {
  Drive().Call([] {
    BuildWindows();
    MapWn->DrawMapAt({1, 1});
    LocalSide = SideSoviet;
    ShowCadreWin(MainWn);
  });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "cadre-window");
  Drive().Call([] { ShowSeaCtrlWin(MainWn); });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "sea-zone-window");
  Drive().Call([] { ShowProdWin(MainWn); });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "production-window");
  Drive().Call([] { OpenVictoryWn(MainWn, false); });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "victory-window");
  Drive().Call([] { OpenTerrainWn(MainWn, {10, 10}); });
  Drive().RunUntilIdle(1000);
  EXPECT_TRUE(Drive().Get([] { return TerrainWnOpen != 0; }));
  SaveScreen("display", "terrain-window");
}

// The client area holds the whole table: the last column's right edge shows, in every row.
TEST_F(GameWindows, VictoryWindowShowsItsLastColumnWhole) {
  Drive().Call([] {
    BuildWindows();
    OpenVictoryWn(MainWn, true);
  });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "victory-window-final");
  const HWND w = Drive().FindWindow(nullptr, "Victory Points");
  ASSERT_NE(w, 0u);
  const auto client = Drive().Get([w] {
    RECT c;
    GetClientRect(w, &c);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    return std::pair<RECT, POINT>(c, o);
  });
  const int tableRight = 80 + 9 * 60;  // the columns' widths
  EXPECT_GE(client.first.right, tableRight);
  for (int y : {1, 10, 30, 50}) EXPECT_EQ(PixelAt(client.second.x + tableRight - 1, client.second.y + y), 0u) << y;
  // The level's line (at 2 pixels below the rows, 16 pixels of system font) is not cut off either.
  EXPECT_GE(client.first.bottom, 3 * 20 + 2 + 16);
}

// The box beside a hex stands on the screen where the hex is in the map, its text in the sunken label;
// a click on the text closes it before its ticks run out.
TEST_F(GameWindows, BoxBesideAHexOnTheMap) {
  static bool done;
  done = false;
  struct Case {
    THexPos hex;
    int dx;  // from the hex's left edge to the box's
  };
  for (const Case& c : {Case{{8, 4}, -180}, Case{{4, 4}, 76}}) {
    Drive().Call([] {
      if (!MapWn) BuildWindows();
      PlaceUnits();
      MapWn->DrawMapAt({3, 2});
    });
    Drive().RunUntilIdle(1000);
    done = false;
    Drive().Call([hex = c.hex] {
      RunTempMsgDlg("Pursuit Fire\nS1 eliminated", hex.Col, hex.Row, 5);
      done = true;
    });
    ASSERT_FALSE(done);
    const HWND box = Drive().Get([] { return TempMsgDlg ? TempMsgDlg->HWindow : HWND(0); });
    ASSERT_NE(box, 0u);
    const auto [at, hexAt] = Drive().Get([box, hex = c.hex] {
      RECT r;
      ::GetWindowRect(box, &r);
      TPoint p;
      MapWn->HexToClient(hex, p);
      MapWn->ClientToScreen(p);
      return std::pair<POINT, POINT>{{r.left, r.top}, p};
    });
    EXPECT_EQ(at.x, hexAt.x + c.dx);
    EXPECT_EQ(at.y, hexAt.y);
    const HWND text = Drive().Get([box] { return ::GetDlgItem(box, 702); });
    EXPECT_EQ(platform::ReadControl(Drive(), text).Text, "Pursuit Fire\nS1 eliminated");
    if (c.dx < 0) {
      Drive().RunUntilIdle(1000);
      SaveScreen("display", "box-beside-a-hex");
    }
    Drive().ClickWindow(text);
    EXPECT_TRUE(done);
    EXPECT_FALSE(Drive().Exists(box));
  }
}

// The timed box run modally stays until its OK button when it has no seconds.
TEST_F(GameWindows, ModalTimedBoxEndsByItsButton) {
  static bool done;
  done = false;
  Drive().Call([] {
    ShowTimedMsgDlg("Weather is SNOW", 0, true);
    done = true;
  });
  Drive().Advance(10000);
  ASSERT_FALSE(done);
  EXPECT_EQ(Drive().Get([] { return MsgDlg; }), nullptr);
  const HWND box = platform::FindBox(Drive());
  ASSERT_NE(box, 0u);
  EXPECT_EQ(platform::BoxText(Drive(), box), "Weather is SNOW");
  ASSERT_TRUE(platform::PressButton(Drive(), box, "OK"));
  EXPECT_TRUE(done);
}

// A unit blinking in its hex, both halves of the blink; a move drawn step by step under Delay, whose
// drawing shows at once while the queued repaints wait; and a full stack in the unit detail area.
TEST_F(GameWindows, BlinkMoveAndStackScreens) {
  Drive().Call([] {
    BuildWindows();
    PlaceUnits();
    MapWn->DrawMapAt({3, 2});
    StartBlinkUnitOnMap(&Units[1][2], false);
  });
  Drive().RunUntilIdle(1000);
  // The screen pixel at the middle of where a unit's block stands in a hex.
  auto unitPixel = [this](THexPos hex, const TUnitRec* u) {
    const POINT p = Drive().Get([hex, u] {
      TPoint c;
      MapWn->HexToClient(hex, c);
      c.x += u->TacOfs.x + UnitBlockW / 2;
      c.y += u->TacOfs.y + UnitBlockH / 2;
      MapWn->ClientToScreen(c);
      return POINT{c.x, c.y};
    });
    return PixelAt(p.x, p.y);
  };
  const auto shown = unitPixel({6, 4}, &Units[1][2]);
  SaveScreen("display", "unit-blinking-shown");
  Drive().Advance(600);
  Drive().RunUntilIdle(1000);
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(BlinkShown); }), 0);
  EXPECT_NE(unitPixel({6, 4}, &Units[1][2]), shown) << "the blinking unit is hidden for its off half";
  SaveScreen("display", "unit-blinking-hidden");
  Drive().Call([] { StopBlinkUnitOnMap(); });

  // A Soviet infantry walks from (8,4) by (9,4) to (10,4), two ticks in each hex on its way.
  static bool moved;
  moved = false;
  static TUnitRec centred;
  centred.TacOfs = TacCentreOfs;
  const auto emptyHex = unitPixel({9, 4}, &centred);
  Drive().Call([] {
    TUnitRec* u = &Units[0][1];
    RUFHex(u);
    MapRedrawHex({8, 4});
    for (THexPos p : {THexPos{9, 4}}) {
      u->Hex = p;
      u->TacOfs = TacCentreOfs;
      DrawUnitOnMap(u);
      DelayTicks(2);
      MapRedrawHex(p);
    }
    AUHex(u, {10, 4});
    RedrawUnitImage(u);
    MapRedrawHex({10, 4});
    moved = true;
  });
  ASSERT_FALSE(moved);
  EXPECT_NE(unitPixel({9, 4}, &centred), emptyHex) << "drawn on the map during the pause";
  SaveScreen("display", "unit-move-in-progress");
  Drive().Advance(700);
  Drive().RunUntilIdle(1000);
  ASSERT_TRUE(moved);
  EXPECT_EQ(unitPixel({9, 4}, &centred), emptyHex) << "the hex it passed shows the map again";
  SaveScreen("display", "unit-move-done");

  // Four German units in one hex fill the four places of the detail area.
  Drive().Call([] {
    for (int id : {1, 2, 3, 4}) {
      TUnitRec* u = &Units[1][id];
      RUFHex(u);
      AUHex(u, {6, 4});
      RedrawUnitImageInSheet(u);
    }
    static const THexPos hex{6, 4};
    DispArea->DisplayHexUnits(1, &hex);
    MapWn->DrawMapAt({3, 2});
  });
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "unit-detail-area-full-stack");
  SaveScreen("display", "unit-detail-area-full-stack-close", Drive().Get([] { return DispArea->HWindow; }));
}

}  // namespace

// The information windows and the modeless timed box are owned by the frame, so a click on the map or
// the side panel, which activates the frame, leaves each in front of it; none drops behind.
namespace windowfront {

struct Opener {
  const char* what;
  void (*open)();
  HWND (*handle)();
};

HWND ByCaption(const char* caption) {
  for (HWND h = ::GetTopWindow(0); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    char text[64];
    ::GetWindowText(h, text, sizeof text);
    if (std::strcmp(text, caption) == 0) return h;
  }
  return 0;
}

const Opener kOpeners[] = {
    {"VP Status", [] { OpenVictoryWn(MainWn, false); }, [] { return ByCaption("Victory Points"); }},
    {"Terrain", [] { OpenTerrainWn(MainWn, {10, 10}); }, [] { return TerrainWn ? TerrainWn->HWindow : HWND(0); }},
    {"Cadres", [] { ShowCadreWin(MainWn); }, [] { return ByCaption(CadreWinTitle()); }},
    {"Forces", [] { ShowForcesWin(MainWn); }, [] { return ByCaption(ForcesWinTitle()); }},
    {"Production", [] { ShowProdWin(MainWn); }, [] { return ByCaption("Production Information"); }},
    {"Sea Zones", [] { ShowSeaCtrlWin(MainWn); }, [] { return ByCaption("Sea Zone Control"); }},
    {"timed box", [] { ShowTimedMsgDlg("Weather is SNOW", 0, false); }, [] { return MsgDlg ? MsgDlg->HWindow : HWND(0); }},
};

// Whether `hwnd` is the window seen at its own centre and stands before `frame` in the z-order.
bool InFrontOf(HWND hwnd, HWND frame) {
  RECT r;
  if (!::GetWindowRect(hwnd, &r) || !::IsWindowVisible(hwnd)) return false;
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (platform::TopLevelOf(::WindowFromPoint(centre)) != hwnd) return false;
  for (HWND h = ::GetWindow(hwnd, GW_HWNDNEXT); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (h == frame) return true;
  return false;
}

// A point of `target`'s client area that `cover` does not hide, in target's client coordinates.
POINT UncoveredPoint(HWND target, HWND cover) {
  RECT c, hidden;
  ::GetClientRect(target, &c);
  ::GetWindowRect(cover, &hidden);
  for (const POINT p : {POINT{10, 10}, POINT{c.right - 10, 10}, POINT{10, c.bottom - 10}, POINT{c.right - 10, c.bottom - 10}}) {
    POINT s = p;
    ::ClientToScreen(target, &s);
    if (s.x < hidden.left || s.x >= hidden.right || s.y < hidden.top || s.y >= hidden.bottom) return p;
  }
  return POINT{-1, -1};
}

}  // namespace windowfront

TEST_F(GameWindows, WindowsStayInFrontOfTheFrameAfterAClickOnTheMap) {
  using namespace windowfront;
  Drive().Call([] {
    BuildWindows();
    MapWn->DrawMapAt({1, 1});
    LocalSide = SideSoviet;
  });
  const HWND frame = Drive().Get([] { return platform::TopLevelOf(MainWn->HWindow); });
  for (const Opener& o : kOpeners) {
    SCOPED_TRACE(o.what);
    Drive().Call(o.open);
    Drive().RunUntilIdle(1000);
    const HWND win = Drive().Get(o.handle);
    ASSERT_NE(win, 0u);
    for (HWND target : Drive().Get([] { return std::vector<HWND>{MapWn->HWindow, DispArea->HWindow}; })) {
      const POINT at = Drive().Get([&] { return UncoveredPoint(target, win); });
      ASSERT_GE(at.x, 0) << "the window hides the whole target";
      Drive().ClickWindow(target, at);
      Drive().RunUntilIdle(1000);
      EXPECT_EQ(Drive().Active(), frame) << "the click activates the frame";
      EXPECT_TRUE(Drive().Get([&] { return InFrontOf(win, frame); }));
    }
    if (o.open == kOpeners[0].open) SaveScreen("display", "victory-window-after-a-map-click");
    Drive().Call([win] { ::SendMessage(win, WM_CLOSE, 0, 0); });
    Drive().RunUntilIdle(1000);
    EXPECT_FALSE(Drive().Exists(win));
  }
}

// Choosing the menu item of a window that is open brings that window to the front (and makes no
// second one), whatever stood before it.
TEST_F(GameWindows, MenuItemOfAnOpenWindowBringsItToTheFront) {
  using namespace windowfront;
  struct Item {
    UINT command;
    const Opener* opener;
  };
  const Item items[] = {{CM_VPSTATUS, &kOpeners[0]}, {CM_TERRAIN, &kOpeners[1]}, {CM_CADRES, &kOpeners[2]},
                        {CM_FORCES, &kOpeners[3]},   {CM_PRODUCTION, &kOpeners[4]}, {CM_SEAZONES, &kOpeners[5]}};
  Drive().Call([] {
    BuildWindows();
    MapWn->DrawMapAt({1, 1});
    LocalSide = SideSoviet;
  });
  const HWND frame = Drive().Get([] { return platform::TopLevelOf(MainWn->HWindow); });
  std::vector<HWND> opened;
  for (const Item& i : items) {
    ASSERT_TRUE(platform::ChooseMenu(Drive(), frame, i.command));
    Drive().RunUntilIdle(1000);
    opened.push_back(Drive().Get(i.opener->handle));
    ASSERT_NE(opened.back(), 0u) << i.opener->what;
  }
  const int windowsOpen = Drive().Get([] { return platform::LiveWindowCount(); });
  for (std::size_t n = 0; n < std::size(items); ++n) {
    SCOPED_TRACE(items[n].opener->what);
    Drive().ClickWindow(Drive().Get([] { return MapWn->HWindow; }), POINT{5, 5});
    ASSERT_TRUE(platform::ChooseMenu(Drive(), frame, items[n].command));
    Drive().RunUntilIdle(1000);
    EXPECT_EQ(Drive().Get(items[n].opener->handle), opened[n]) << "the same window";
    EXPECT_EQ(Drive().Get([] { return ::GetTopWindow(0); }), opened[n]);
    EXPECT_EQ(Drive().Get([] { return platform::LiveWindowCount(); }), windowsOpen);
  }
}
