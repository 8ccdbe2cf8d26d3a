// The map window as a player sees it: the built map picture with the 1941 campaign's units placed
// (German faces hidden from the Soviet player) on a 1920 x 1080 screen, at both scales, with ownership
// marks off and on. Each figure stands beside its baseline in the same run: a plain copy of the client
// area, and a blit of one hex's rectangle.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "display/DisplayHost.h"
#include "display/GameMap.h"
#include "display/Layout.h"
#include "display/Map.h"
#include "display/MapGeometry.h"
#include "display/UnitImages.h"
#include "model/GameHost.h"
#include "model/HexControl.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "model/Scenario.h"
#include "model/UnitData.h"
#include "platform/screen/HeadlessScreen.h"
#include "platform/sys/Clock.h"
#include "platform/win/ResourceScript.h"
#include "platform/win/Styles.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowSystem.h"

namespace {

// Fixture for the benchmarks below: each builds one before its timed loop, so set-up and teardown
// stay out of the figures. The constructor works on process-wide state (clock, window system,
// screen, model, MapWn) and the destructor resets part of it, so two Boards must not be alive at
// once.
struct Board {
  explicit Board(int zoom, bool ownership) {
    setenv("MOSSGROVE_DATA_DIR", MG_DATA_DIR, 1);
    platform::Clock::Get().UseVirtual(0);
    platform::ResetWindowSystem();
    platform::SetWindowThread();
    screen = std::make_unique<platform::HeadlessScreen>(1920, 1080);
    platform::SetScreen(screen.get());
    ResetModelState();
    platform::ResourceScript rs;
    platform::ScriptError error;
    if (!platform::LoadResourceScript(MG_DATA_DIR "/mossgrove.rc", &rs, &error)) std::abort();
    platform::InstallResourceScript(std::move(rs));
    SetGameHost(&DisplayHost());
    if (OpenGameMap("Mossgrov.bmp") != 0) std::abort();
    OpScale.MakeBitmaps();
    TacScale.MakeBitmaps();
    // The bitmaps are made before the scales are assigned, so the map receives scales that already
    // have them.
    GameMap->Scale[0] = OpScale;
    GameMap->Scale[1] = TacScale;
    if (!ReadHexMapData(HFILE_ERROR).Ok() || !InitUnitData(HFILE_ERROR).Ok()) std::abort();
    TLayout layout;
    ComputeLayout({1920, 1080 - 38, 2, 3, 3, GameMap->ImageW, GameMap->ImageH}, layout);
    parent = new TWindow(nullptr, "Bench");
    parent->Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    parent->Attr.W = 1920;
    parent->Attr.H = 1080;
    parent->Create();
    map = new TMap(parent, 0, layout.TitleBarH, layout.MapWinW, layout.MapWinH, GameMap, ZoomTac);
    map->Create();
    MapWn = map;
    if (InitUnitImages() != 0) std::abort();
    // LoadScenario takes no arguments: the campaign, year, season and sides are set in globals
    // before the call.
    PlayMode = ModeSolitaire;
    Campaign = 1;
    ScenYear = 1941;
    ScenSeason = SeasonSummer;
    LocalSide = SideSoviet;
    OtherSide = SideGerman;
    if (!LoadScenario().Ok()) std::abort();
    RecalcSupplySources();
    HexControlChk();
    ShowOwnership = ownership ? 1 : 0;
    // The window was constructed at ZoomTac, so the wanted scale and the ownership setting go in
    // before the first draw.
    map->Zoom = zoom;
    Start = {5, 5};
    map->DrawMapAt(Start);
    // Any paint still pending is done here, so the first timed round does not pay for it.
    map->UpdateWindow();
  }
  // MapWn is cleared before the windows go, and the images and bitmaps are freed after them. The
  // screen is detached last, while the screen member still owns it, since members are destroyed
  // after this body.
  ~Board() {
    MapWn = nullptr;
    parent->Destroy();
    platform::DeleteWindowObject(parent);
    FreeUnitImages();
    CloseGameMap();
    OpScale.FreeBitmaps();
    TacScale.FreeBitmaps();
    SetGameHost(nullptr);
    platform::ResetWindowSystem();
    platform::SetScreen(nullptr);
  }
  // The hex holding the most units.
  THexPos FullestHex() const {
    // Starting from -1 means the first hex wins even on an empty board, so the result is a valid
    // hex from index 1 up.
    THexPos best{1, 1};
    int most = -1;
    for (int c = 1; c < HexCols; ++c)
      for (int r = 1; r < HexRows; ++r) {
        const auto& s = HexStacks[c][r];
        // Both sides count, overstacked units included: counts of 3 and 2 with 1 and 0 over make
        // 6.
        const int n = s.Count[0] + s.Count[1] + s.OverCount[0] + s.OverCount[1];
        // On a tie the earlier hex stays, scanning column by column, so the same set-up gives the
        // same hex.
        if (n > most) {
          most = n;
          best = {static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
        }
      }
    return best;
  }
  std::unique_ptr<platform::HeadlessScreen> screen;
  TWindow* parent = nullptr;
  TMap* map = nullptr;
  THexPos Start;
};

int ZoomOf(const benchmark::State& s) { return s.range(0) ? ZoomTac : ZoomOp; }
void Args(benchmark::internal::Benchmark* b) {
  // Four runs, each a scale with marks off or on: {1, 0} is the tactical scale without marks.
  b->ArgNames({"tac", "own"})->Args({1, 0})->Args({1, 1})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMicrosecond);
}

void BM_MapFullRedraw(benchmark::State& state) {
  Board b(ZoomOf(state), state.range(1) != 0);
  for (auto _ : state) {
    b.map->DrawMapAt(b.Start);
    b.map->UpdateWindow();
  }
}
BENCHMARK(BM_MapFullRedraw)->Apply(Args);

// One step a round in one direction; at the edge the view goes back to where it started, untimed.
void ScrollStep(benchmark::State& state, UINT key) {
  Board b(ZoomOf(state), state.range(1) != 0);
  // Left and up need room to move towards the low edge, so they start at 12,12; right and down
  // start at 1,1.
  const THexPos from = key == VK_LEFT || key == VK_UP ? THexPos{12, 12} : THexPos{1, 1};
  b.map->DrawMapAt(from);
  b.map->UpdateWindow();
  {
    // An untimed trial step: if the view cannot move this way, the loop would time only keys that
    // change nothing.
    const THexPos at = b.map->TopLeft;
    b.map->HandleKey(key);
    if (b.map->TopLeft == at) {
      state.SkipWithError("the whole map fits this way at this scale");
      return;
    }
    b.map->DrawMapAt(from);
    b.map->UpdateWindow();
  }
  for (auto _ : state) {
    const THexPos before = b.map->TopLeft;
    b.map->HandleKey(key);
    // An unchanged TopLeft means the edge was reached. That last key press is timed; the jump back
    // is not.
    if (b.map->TopLeft == before) {
      state.PauseTiming();
      b.map->DrawMapAt(from);
      b.map->UpdateWindow();
      state.ResumeTiming();
    }
  }
}
void BM_MapScrollDown(benchmark::State& s) { ScrollStep(s, VK_DOWN); }
void BM_MapScrollUp(benchmark::State& s) { ScrollStep(s, VK_UP); }
void BM_MapScrollRight(benchmark::State& s) { ScrollStep(s, VK_RIGHT); }
void BM_MapScrollLeft(benchmark::State& s) { ScrollStep(s, VK_LEFT); }
BENCHMARK(BM_MapScrollDown)->Apply(Args);
BENCHMARK(BM_MapScrollUp)->Apply(Args);
BENCHMARK(BM_MapScrollRight)->Apply(Args);
BENCHMARK(BM_MapScrollLeft)->Apply(Args);

void BM_MapZoomSwitch(benchmark::State& state) {
  Board b(ZoomTac, state.range(1) != 0);
  for (auto _ : state) {
    // Rounds alternate between leaving the tactical scale and returning to it, so the figure
    // averages both directions.
    b.map->ToggleZoom();
    b.map->UpdateWindow();
  }
}
// Only the marks vary here: the Board starts at ZoomTac whatever the first argument says.
BENCHMARK(BM_MapZoomSwitch)->ArgNames({"tac", "own"})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

void BM_MapRedrawHexFullStack(benchmark::State& state) {
  Board b(ZoomOf(state), state.range(1) != 0);
  const THexPos hex = b.FullestHex();
  // Centring and painting come before the loop, so RedrawHex alone is timed, on a hex brought into
  // view.
  b.map->CenterOn(hex);
  b.map->UpdateWindow();
  for (auto _ : state) b.map->RedrawHex(hex);
}
BENCHMARK(BM_MapRedrawHexFullStack)->Apply(Args);

// The baselines: the client area, and one hex's rectangle, copied from the view bitmap.
void BM_MapClientCopy(benchmark::State& state) {
  Board b(ZoomTac, false);
  // Declared after the Board, the device context is destroyed before the window it draws on.
  TClientDC dc(b.map->HWindow);
  for (auto _ : state) {
    dc.BitBlt(0, 0, b.map->ClientSize.cx, b.map->ClientSize.cy, *b.map->ViewDC, 60, 32, SRCCOPY);
    // Makes the compiler treat the copied pixels as used, so the writes cannot be dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapClientCopy)->Unit(benchmark::kMicrosecond);

void BM_MapHexBlit(benchmark::State& state) {
  Board b(ZoomOf(state), false);
  // The rectangle takes its size from the current scale, so each run compares with the hex redraw
  // at the same scale.
  const auto& s = b.map->CurScale();
  TClientDC dc(b.map->HWindow);
  for (auto _ : state) {
    dc.BitBlt(200, 200, s.HexW, s.HexH, *b.map->ViewDC, 200, 200, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapHexBlit)->ArgNames({"tac"})->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
