// Blits and text against memcpy of the same bytes, in the same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/Text.h"

namespace {

// Times memory-to-memory drawing calls on 800 by 1000 surfaces, with a plain copy of the same size
// as the yardstick. Pair owns the two device contexts and bitmaps that the blit benchmarks draw
// between, and sets them up outside the timed loops. ClobberMemory after each call makes the
// compiler treat the written memory as read, so no drawing is dropped.
constexpr int kW = 800, kH = 1000;

struct Pair {
  HDC src = CreateCompatibleDC(0), dst = CreateCompatibleDC(0);
  HBITMAP sb, db;
  explicit Pair(bool monoSource = false, int dw = kW, int dh = kH) {
    sb = monoSource ? CreateBitmap(kW, kH, 1, 1, nullptr) : CreateBitmap(kW, kH, 1, 32, nullptr);
    db = CreateBitmap(dw, dh, 1, 32, nullptr);
    SelectObject(src, sb);
    SelectObject(dst, db);
    // The source gets a gradient, not one flat colour: pixel (1, 0) is 7, (0, 1) is 13, and the
    // last one, (799, 999), is 18580, so the mask never cuts a value.
    auto s = platform::BitmapSurface(sb);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) s->Set(x, y, static_cast<platform::Pixel>((x * 7 + y * 13) & 0xFFFFFF));
  }
  ~Pair() {
    // Contexts go first, because GDI does not delete a bitmap that is still selected into one.
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(sb);
    DeleteObject(db);
  }
};

void BM_Memcpy800x1000(benchmark::State& state) {
  std::vector<std::uint32_t> a(kW * kH, 1), b(kW * kH, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof a[0]);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_Memcpy800x1000);

void BM_BitBltSrcCopy800x1000(benchmark::State& state) {
  Pair p;
  for (auto _ : state) {
    BitBlt(p.dst, 0, 0, kW, kH, p.src, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_BitBltSrcCopy800x1000);

// The terrain window's masked paint: the brush where the mask is white, the picture where it is black.
// A 1-bit mask is converted to colour by the text and background colours on the way.
void MaskedRop(benchmark::State& state, bool monoMask) {
  Pair p(monoMask);
  HBRUSH brush = CreateSolidBrush(0x008000);
  SelectObject(p.dst, brush);
  for (auto _ : state) {
    BitBlt(p.dst, 0, 0, kW, kH, p.src, 0, 0, 0x00E20746);
    benchmark::ClobberMemory();
  }
  // The brush has to leave the context before it is deleted; Pair's destructor runs only later.
  SelectObject(p.dst, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}
void BM_BitBltMaskedRop800x1000(benchmark::State& state) { MaskedRop(state, false); }
BENCHMARK(BM_BitBltMaskedRop800x1000);
void BM_BitBltMaskedRopMono800x1000(benchmark::State& state) { MaskedRop(state, true); }
BENCHMARK(BM_BitBltMaskedRopMono800x1000);

void BM_StretchBltHalf800x1000(benchmark::State& state) {
  Pair p(false, kW / 2, kH / 2);
  for (auto _ : state) {
    StretchBlt(p.dst, 0, 0, kW / 2, kH / 2, p.src, 0, 0, kW, kH, SRCCOPY);
    benchmark::ClobberMemory();
  }
  // The rate counts the source pixels read, 800 x 1000 x 4 = 3,200,000 bytes a call, although only
  // 400 x 500 pixels are written.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_StretchBltHalf800x1000);

void BM_TextOut40Chars(benchmark::State& state) {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bmp = CreateBitmap(640, 32, 1, 32, nullptr);
  SelectObject(dc, bmp);
  SetBkMode(dc, TRANSPARENT);
  const char* line = "Summer I 1941: Soviet HQ at Kiev moves 3";  // 40 characters
  for (auto _ : state) {
    // The count is passed by hand, so it must change with the string.
    TextOut(dc, 4, 4, line, 40);
    benchmark::ClobberMemory();
  }
  DeleteDC(dc);
  DeleteObject(bmp);
}
BENCHMARK(BM_TextOut40Chars);

}  // namespace
