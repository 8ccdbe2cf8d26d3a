#include <gtest/gtest.h>

#include "display/AppMessages.h"
#include "platform/win/VirtualKeys.h"
#include "tests/game/display/support/MapFixture.h"

namespace {

class MapDisp : public mgtest::MapFixture {};

TEST_F(MapDisp, CountsAndClampsOfTheExampleClient) {
  TMap* map = MakeMap(797, 642);
  EXPECT_EQ(map->VisCols[ZoomTac], 15);
  EXPECT_EQ(map->VisRows[ZoomTac], 11);
  EXPECT_EQ(map->ViewSize.cx, 928);
  EXPECT_EQ(map->ViewSize.cy, 771);
  struct Case {
    THexPos to, expected;
  };
  for (const Case& c : {Case{{0, -5}, {1, 1}}, Case{{40, 40}, {16, 17}}, Case{{5, 5}, {5, 5}}}) {
    map->DrawMapAt(c.to);
    EXPECT_EQ(map->TopLeft, c.expected);
  }
  map->CenterOn({14, 13});
  EXPECT_EQ(map->TopLeft, (THexPos{7, 8}));
}

TEST_F(MapDisp, ZoomSwitchKeepsTheCentre) {
  TMap* map = MakeMap(797, 642);
  map->DrawMapAt({5, 5});
  map->ToggleZoom();
  EXPECT_EQ(map->Zoom, ZoomOp);
  EXPECT_EQ(map->TopLeft, (THexPos{1, 1}));
  map->DrawMapAt({2, 7});
  map->ToggleZoom();
  EXPECT_EQ(map->Zoom, ZoomTac);
  EXPECT_EQ(map->TopLeft, (THexPos{9, 12}));
}

TEST_F(MapDisp, KeysScrollWithinTheBounds) {
  TMap* map = MakeMap(797, 642);
  map->DrawMapAt({1, 1});
  map->HandleKey(VK_UP);
  map->HandleKey(VK_LEFT);
  EXPECT_EQ(map->TopLeft, (THexPos{1, 1}));
  map->HandleKey(VK_DOWN);
  EXPECT_EQ(map->TopLeft, (THexPos{1, 2}));
  EXPECT_EQ(map->DrawRange.FirstRowOdd, 10);
  EXPECT_EQ(map->DrawRange.LastRowOdd, 11);
  EXPECT_EQ(map->DrawRange.FirstRowEven, 9);
  EXPECT_EQ(map->DrawRange.LastRowEven, 11);
  map->HandleKey(VK_RIGHT);
  EXPECT_EQ(map->TopLeft, (THexPos{2, 2}));
  EXPECT_EQ(map->DrawRange.FirstCol, 13);
  EXPECT_EQ(map->DrawRange.LastCol, 15);
  map->DrawMapAt({16, 1});
  map->HandleKey(VK_RIGHT);
  EXPECT_EQ(map->TopLeft.Col, 16);
  map->HandleKey(VK_TAB);
  EXPECT_EQ(map->Zoom, ZoomOp);
}

TEST_F(MapDisp, MarginHexesAreInView) {
  TMap* map = MakeMap(797, 642);
  map->DrawMapAt({5, 5});
  EXPECT_TRUE(map->IsHexInView({4, 5}));   // the margin column
  EXPECT_TRUE(map->IsHexInView({6, 4}));   // an even column's row above
  EXPECT_FALSE(map->IsHexInView({5, 4}));
  EXPECT_FALSE(map->IsHexInView({3, 5}));
  EXPECT_TRUE(map->IsHexInView({18, 14}));
  EXPECT_FALSE(map->IsHexInView({18, 15}));
  EXPECT_TRUE(map->IsHexInView({17, 15}));
  EXPECT_FALSE(map->IsHexInView({19, 5}));
}

// After a one-step scroll the window shows what a fresh drawing of the new view shows.
TEST_F(MapDisp, OneStepScrollMatchesAFreshDrawing) {
  TMap* map = MakeMap(797, 642);
  struct Case {
    int zoom;
    THexPos start;
    UINT key;
  };
  const Case cases[] = {
      {ZoomTac, {5, 5}, VK_DOWN}, {ZoomTac, {5, 5}, VK_UP},   {ZoomTac, {5, 5}, VK_RIGHT}, {ZoomTac, {6, 5}, VK_RIGHT},
      {ZoomTac, {5, 5}, VK_LEFT}, {ZoomTac, {6, 6}, VK_LEFT}, {ZoomTac, {6, 6}, VK_DOWN},  {ZoomTac, {15, 3}, VK_RIGHT},
      {ZoomOp, {1, 3}, VK_DOWN},  {ZoomOp, {2, 3}, VK_UP},    {ZoomOp, {1, 3}, VK_RIGHT},  {ZoomOp, {2, 4}, VK_LEFT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " from " << c.start.Col << "," << c.start.Row << " key "
                                    << c.key);
    map->Zoom = c.zoom;
    map->DrawMapAt(c.start);
    map->UpdateWindow();
    map->HandleKey(c.key);
    map->UpdateWindow();
    const auto scrolled = ClientPixels(map);
    map->DrawMapAt(map->TopLeft);
    map->UpdateWindow();
    const auto fresh = ClientPixels(map);
    ASSERT_EQ(scrolled.size(), fresh.size());
    int differ = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i) differ += scrolled[i] != fresh[i];
    EXPECT_EQ(differ, 0);
  }
}

// The picture shrunk once at start gives the same view as stretching the picture at each drawing.
TEST_F(MapDisp, ShrunkPictureMatchesTheStretch) {
  TMap* map = MakeMap(797, 642, ZoomOp);
  ASSERT_NE(map->OpPictureDC, nullptr);
  map->DrawMapAt({2, 6});
  map->UpdateWindow();
  const auto cached = ClientPixels(map);
  TMemoryDC* dc = map->OpPictureDC;
  map->OpPictureDC = nullptr;
  map->DrawMapAt({2, 6});
  map->UpdateWindow();
  map->OpPictureDC = dc;
  EXPECT_TRUE(cached == ClientPixels(map));
}

TEST_F(MapDisp, TallWindowAtTheOpZoomShowsBlackBelowTheMap) {
  TMap* map = MakeMap(797, 1000, ZoomOp);
  map->DrawMapAt({1, 1});
  map->UpdateWindow();
  EXPECT_EQ(map->TopLeft, (THexPos{1, 1}));
  EXPECT_LT(map->MaxFirstRow[ZoomOp], 1);
  TPoint o(0, 0);
  map->ClientToScreen(o);
  EXPECT_EQ(PixelAt(o.x + 300, o.y + 990), 0u);   // past the picture's last row
  TPoint centre;
  map->HexToClient({5, 5}, centre);
  EXPECT_NE(PixelAt(o.x + centre.x + OpScale.HalfW, o.y + centre.y + OpScale.HalfH), 0u);
  SaveScreen("display", "map-op-tall-window");
}

TEST_F(MapDisp, OverviewClickDragAndDoubleClick) {
  TMap* map = MakeMap(797, 642);
  map->CreateScroller(797, 0, 118, 110);
  map->DrawMapAt({1, 1});
  TMapScroller* s = map->Scroller;
  auto toOverview = [&](int px, int py) {
    return TPoint(px * s->ClientSize.cx / GameMap->ImageW, py * s->ClientSize.cy / GameMap->ImageH);
  };
  // A click inside hex (20, 20) centres the map there.
  s->EvLButtonDown(0, toOverview(19 * 60 + 38, 19 * 64 + 32 + 32));
  EXPECT_EQ(map->TopLeft, (THexPos{13, 15}));
  // Near the south-east corner: the map's last first hex.
  s->EvLButtonDown(0, TPoint(s->ClientSize.cx - 1, s->ClientSize.cy - 1));
  EXPECT_EQ(map->TopLeft, (THexPos{map->MaxFirstCol[ZoomTac], map->MaxFirstRow[ZoomTac]}));
  // A drag past the edge stops the rectangle there, its size kept; the map follows on release.
  map->DrawMapAt({1, 1});
  const TRect before = s->ViewRect;
  const TPoint grab(before.left + 2, before.top + 2);
  s->EvLButtonDown(0, grab);
  EXPECT_TRUE(s->Dragging);
  map->HandleKey(VK_DOWN);  // keys during a drag are dropped
  EXPECT_EQ(map->TopLeft, (THexPos{1, 1}));
  s->EvMouseMove(0, TPoint(grab.x + 500, grab.y + 500));
  EXPECT_EQ(s->ViewRect.right, s->ClientSize.cx);
  EXPECT_EQ(s->ViewRect.bottom, s->ClientSize.cy);
  EXPECT_EQ(s->ViewRect.Width(), before.Width());
  s->EvLButtonUp(0, TPoint(grab.x + 500, grab.y + 500));
  EXPECT_FALSE(s->Dragging);
  // The hex under the rectangle's corner: the overview's scale leaves it within a column of the end.
  EXPECT_GE(map->TopLeft.Col, map->MaxFirstCol[ZoomTac] - 1);
  EXPECT_EQ(map->TopLeft.Row, map->MaxFirstRow[ZoomTac]);
  // A drag that ends on the same first hex leaves the map where it was.
  map->DrawMapAt({5, 5});
  const TRect at5 = s->ViewRect;
  s->EvLButtonDown(0, TPoint(at5.left + 1, at5.top + 1));
  s->EvLButtonUp(0, TPoint(at5.left + 1, at5.top + 1));
  EXPECT_EQ(map->TopLeft, (THexPos{5, 5}));
  // A double click switches the zoom and brings the clicked area into view.
  s->EvLButtonDblClk(0, toOverview(19 * 60 + 38, 19 * 64 + 64));
  EXPECT_EQ(map->Zoom, ZoomOp);
  EXPECT_TRUE(map->IsHexInView({20, 20}));
}

TEST_F(MapDisp, ScreenshotsAtBothScales) {
  TMap* map = MakeMap(797, 834);
  map->CreateScroller(797, 0, 118, 110);
  map->DrawMapAt({1, 1});
  Parent->UpdateWindow();
  map->Scroller->UpdateWindow();
  SaveScreen("display", "map-grid-tac");
  map->ToggleZoom();
  map->Scroller->UpdateWindow();
  map->UpdateWindow();
  SaveScreen("display", "map-grid-op");
}

}  // namespace
