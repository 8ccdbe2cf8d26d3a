// The map window on a 1920 x 1080 screen: a full redraw at each scale and one scroll step, beside a
// plain copy of the same client area in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "display/GameMap.h"
#include "display/Layout.h"
#include "display/Map.h"
#include "display/MapGeometry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "platform/gdi/BmpFile.h"
#include "platform/screen/HeadlessScreen.h"
#include "platform/sys/Clock.h"
#include "platform/win/Styles.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowSystem.h"

namespace {

// One map window of the 1920 x 1080 layout over a picture of the whole map.
struct MapBench {
  MapBench() {
    platform::Clock::Get().UseVirtual(0);
    platform::ResetWindowSystem();
    platform::SetWindowThread();
    screen = std::make_unique<platform::HeadlessScreen>(1920, 1080);
    platform::SetScreen(screen.get());
    SetMapBounds(28, 26);
    platform::BmpImage image;
    image.Create(1697, 1698, 8);
    image.colors.resize(256);
    for (int i = 0; i < 256; ++i)
      image.colors[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 128, 0};
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) image.SetIndex(x, y, static_cast<std::uint32_t>((x / 60 + y / 64) & 255));
    platform::SaveBmpFile("/tmp/mossgrove-bench-map.bmp", image);
    OpenGameMap("/tmp/mossgrove-bench-map.bmp");
    OpScale.MakeBitmaps();
    TacScale.MakeBitmaps();
    GameMap->Scale[0] = OpScale;
    GameMap->Scale[1] = TacScale;
    TLayout layout;
    ComputeLayout({1920, 1080 - 38, 2, 3, 3, GameMap->ImageW, GameMap->ImageH}, layout);
    parent = new TWindow(nullptr, "Bench");
    parent->Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    parent->Attr.W = 1920;
    parent->Attr.H = 1080;
    parent->Create();
    map = new TMap(parent, 0, layout.TitleBarH, layout.MapWinW, layout.MapWinH, GameMap, ZoomTac);
    map->Create();
    map->DrawMapAt({5, 5});
    map->UpdateWindow();
  }
  ~MapBench() {
    parent->Destroy();
    platform::DeleteWindowObject(parent);
    CloseGameMap();
    OpScale.FreeBitmaps();
    TacScale.FreeBitmaps();
    platform::ResetWindowSystem();
    platform::SetScreen(nullptr);
  }
  std::unique_ptr<platform::HeadlessScreen> screen;
  TWindow* parent = nullptr;
  TMap* map = nullptr;
};

void FullRedraw(benchmark::State& state, int zoom) {
  MapBench b;
  b.map->Zoom = zoom;
  for (auto _ : state) {
    b.map->DrawMapAt({5, 5});
    b.map->UpdateWindow();
  }
}

void BM_MapFullRedrawTac(benchmark::State& state) { FullRedraw(state, ZoomTac); }
void BM_MapFullRedrawOp(benchmark::State& state) { FullRedraw(state, ZoomOp); }
BENCHMARK(BM_MapFullRedrawTac)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFullRedrawOp)->Unit(benchmark::kMicrosecond);

// Down and up again: two steps a round.
void BM_MapScrollStepTac(benchmark::State& state) {
  MapBench b;
  for (auto _ : state) {
    b.map->HandleKey(VK_DOWN);
    b.map->HandleKey(VK_UP);
  }
  state.SetItemsProcessed(2 * static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MapScrollStepTac)->Unit(benchmark::kMicrosecond);

// The baseline: the client area copied from the view bitmap once.
void BM_MapClientCopy(benchmark::State& state) {
  MapBench b;
  TClientDC dc(b.map->HWindow);
  for (auto _ : state) {
    dc.BitBlt(0, 0, b.map->ClientSize.cx, b.map->ClientSize.cy, *b.map->ViewDC, 60, 32, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapClientCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
