// The map window on the real board: the built map picture with the 1941 campaign's units, ownership
// marks and a few phase marks. Drawing from the pre-gridded picture must give exactly what the
// two-pass drawing (picture, then grid) gives, and a scroll step what a full redraw gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "display/DisplayHost.h"
#include "display/UnitImages.h"
#include "model/GameHost.h"
#include "model/HexControl.h"
#include "model/HexMap.h"
#include "model/Scenario.h"
#include "model/UnitData.h"
#include "phases/MapMarks.h"
#include "platform/win/ResourceScript.h"
#include "platform/win/VirtualKeys.h"
#include "tests/game/display/support/MapFixture.h"

namespace {

class RealBoard : public mgtest::PlatformFixture {
 protected:
  void SetUp() override {
    ResetPlatform(1920, 1080);
    gdiObjectsMayStay_ = true;  // the game keeps the fonts it makes for the program's life
    ResetModelState();
    platform::ResourceScript rs;
    platform::ScriptError error;
    ASSERT_TRUE(platform::LoadResourceScript(mgtest::DataDir() / "mossgrove.rc", &rs, &error)) << error.ToString();
    platform::InstallResourceScript(std::move(rs));
    SetGameHost(&DisplayHost());
    ASSERT_EQ(OpenGameMap("Mossgrov.bmp"), 0);
    ASSERT_TRUE(OpScale.MakeBitmaps());
    ASSERT_TRUE(TacScale.MakeBitmaps());
    GameMap->Scale[0] = OpScale;
    GameMap->Scale[1] = TacScale;
    ASSERT_TRUE(ReadHexMapData(HFILE_ERROR).Ok());
    ASSERT_TRUE(InitUnitData(HFILE_ERROR).Ok());
    Parent = new TWindow(nullptr, "Parent");
    Parent->Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    Parent->Attr.W = 1920;
    Parent->Attr.H = 1080;
    ASSERT_TRUE(Parent->Create());
    // The map window of the 1920 x 1080 layout.
    Map = new TMap(Parent, 0, 38, 1540, 1000, GameMap, ZoomTac);
    ASSERT_TRUE(Map->Create());
    MapWn = Map;
    ASSERT_EQ(InitUnitImages(), 0);
    PlayMode = ModeSolitaire;
    Campaign = 1;
    ScenYear = 1941;
    ScenSeason = SeasonSummer;
    LocalSide = SideSoviet;
    OtherSide = SideGerman;
    ASSERT_TRUE(LoadScenario().Ok());
    RecalcSupplySources();
    HexControlChk();
    ShowOwnership = 1;
    Red = std::make_unique<TBrush>(TColor(0x0000FF));
    HexFrameColor[9][6] = *Red;
    HexFrameColor[10][6] = *Red;
    AirStrikeMarks[9][6] = 2;
  }
  void TearDown() override {
    HexFrameColor[9][6] = HexFrameColor[10][6] = 0;
    AirStrikeMarks[9][6] = 0;
    MapWn = nullptr;
    Parent->Destroy();
    platform::DeleteWindowObject(Parent);
    FreeUnitImages();
    CloseGameMap();
    OpScale.FreeBitmaps();
    TacScale.FreeBitmaps();
    SetGameHost(nullptr);
    Red.reset();
    PlatformFixture::TearDown();
  }
  std::vector<platform::Pixel> Client() {
    const TRect r = Map->GetClientRect();
    TPoint o(0, 0);
    Map->ClientToScreen(o);
    std::vector<platform::Pixel> out;
    out.reserve(std::size_t(r.Width() * r.Height()));
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x) out.push_back(PixelAt(o.x + x, o.y + y));
    return out;
  }
  std::vector<platform::Pixel> DrawnAt(THexPos t, bool fast) {
    Map->FastGrid = fast;
    Map->DrawMapAt(t);
    Map->UpdateWindow();
    return Client();
  }
  static int Differ(const std::vector<platform::Pixel>& a, const std::vector<platform::Pixel>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
  }
  TWindow* Parent = nullptr;
  TMap* Map = nullptr;
  std::unique_ptr<TBrush> Red;
};

TEST_F(RealBoard, TheGriddedPictureDrawsWhatTwoPassesDraw) {
  for (int zoom : {ZoomTac, ZoomOp}) {
    Map->Zoom = zoom;
    for (int col = 1; col <= std::max(1, Map->MaxFirstCol[zoom] + 1); ++col)
      for (int row : {1, 2, 5, int(Map->MaxFirstRow[zoom])}) {
        const THexPos t{std::int16_t(col), std::int16_t(row)};
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << " at " << col << "," << row);
        EXPECT_EQ(Differ(DrawnAt(t, true), DrawnAt(t, false)), 0);
      }
  }
  // Each zoom's gridded picture was made at its first drawing, so the comparisons above used it.
  ASSERT_NE(Map->GriddedDC[ZoomTac], nullptr);
  ASSERT_NE(Map->GriddedDC[ZoomOp], nullptr);
  Map->Zoom = ZoomTac;
  Map->FastGrid = true;
  Map->DrawMapAt({8, 4});
  Map->UpdateWindow();
  SaveScreen("display", "real-board-tac", Map->HWindow);
}

TEST_F(RealBoard, AScrollStepEqualsAFullRedraw) {
  struct Case {
    int zoom;
    THexPos start;
    UINT key;
  } cases[] = {
      {ZoomTac, {1, 5}, VK_DOWN}, {ZoomTac, {2, 5}, VK_DOWN},  {ZoomTac, {1, 5}, VK_UP},   {ZoomTac, {2, 6}, VK_UP},
      {ZoomTac, {1, 5}, VK_RIGHT}, {ZoomTac, {2, 5}, VK_RIGHT}, {ZoomTac, {3, 5}, VK_LEFT}, {ZoomTac, {2, 6}, VK_LEFT},
  };
  // At 1540 x 1000 the whole map fits at the Op zoom; the Tac view moves a few hexes each way.
  ASSERT_GE(Map->MaxFirstCol[ZoomTac], 3);
  for (bool fast : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (fast ? "gridded" : "two passes") << " zoom " << c.zoom << " from "
                                      << c.start.Col << "," << c.start.Row << " key " << c.key);
      Map->FastGrid = fast;
      Map->Zoom = c.zoom;
      Map->DrawMapAt(c.start);
      Map->UpdateWindow();
      const THexPos before = Map->TopLeft;
      Map->HandleKey(c.key);
      Map->UpdateWindow();
      ASSERT_NE(Map->TopLeft, before);
      const auto scrolled = Client();
      EXPECT_EQ(Differ(scrolled, DrawnAt(Map->TopLeft, fast)), 0);
    }
}

}  // namespace

namespace {

// A hex redrawn (a unit moved, a mark set) looks as it does in a full redraw, through either set of masks.
TEST_F(RealBoard, ARedrawnHexLooksAsInAFullRedraw) {
  for (int zoom : {ZoomTac, ZoomOp}) {
    Map->Zoom = zoom;
    for (bool fast : {true, false}) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << (fast ? " colour masks" : " one-bit masks"));
      const auto full = DrawnAt({2, 3}, fast);
      AirStrikeMarks[9][6] = 0;
      Map->DrawMapAt({2, 3});
      AirStrikeMarks[9][6] = 2;
      for (THexPos h : {THexPos{9, 6}, THexPos{10, 6}, THexPos{8, 8}, THexPos{12, 5}}) Map->RedrawHex(h);
      Map->UpdateWindow();
      EXPECT_EQ(Differ(Client(), full), 0);
    }
  }
}

}  // namespace

namespace {

// Every hex in view redrawn, at views whose hexes start on odd and even picture pixels and reach the
// picture's edges, looks as in a full redraw: each column parity and each way a hex is drawn.
TEST_F(RealBoard, EveryHexRedrawnLooksAsInAFullRedraw) {
  struct Case {
    int zoom;
    THexPos start;
  } cases[] = {
      {ZoomOp, {1, 1}}, {ZoomOp, {2, 2}}, {ZoomTac, {1, 1}}, {ZoomTac, {2, 3}},
      {ZoomTac, {Map->MaxFirstCol[ZoomTac], Map->MaxFirstRow[ZoomTac]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.start.Col << "," << c.start.Row);
    Map->Zoom = c.zoom;
    const auto full = DrawnAt(c.start, true);
    // A view that differs inside every hex: the picture without units, marks or frames.
    const int ownership = ShowOwnership;
    ShowOwnership = 0;
    AirStrikeMarks[9][6] = 0;
    HexFrameColor[9][6] = HexFrameColor[10][6] = 0;
    std::vector<unsigned char> stacks(sizeof HexStacks);
    std::memcpy(stacks.data(), HexStacks, sizeof HexStacks);
    std::memset(HexStacks, 0, sizeof HexStacks);
    const auto bare = DrawnAt(c.start, true);
    std::memcpy(HexStacks, stacks.data(), sizeof HexStacks);
    ShowOwnership = ownership;
    AirStrikeMarks[9][6] = 2;
    HexFrameColor[9][6] = HexFrameColor[10][6] = *Red;
    ASSERT_GT(Differ(bare, full), 0);
    int redrawn = 0;
    for (int col = 1; col < HexCols; ++col)
      for (int row = 1; row < HexRows; ++row) {
        const THexPos h{std::int16_t(col), std::int16_t(row)};
        if (!Map->IsHexInView(h)) continue;
        Map->RedrawHex(h);
        ++redrawn;
      }
    Map->UpdateWindow();
    EXPECT_GT(redrawn, 20);
    EXPECT_EQ(Differ(Client(), full), 0);
  }
}

}  // namespace
