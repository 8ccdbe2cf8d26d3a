/*
 * Shows a scrolling hex map through an off-screen view bitmap, which has a margin of one column at
 * the left and half a hex at the top that the window does not show. DrawMapAt redraws everything,
 * the Scroll methods shift the view and redraw the uncovered strip, and RedrawHex replaces one
 * hex. Each sets DrawRange, calls DrawMapObjects for the hexes in it and then updates the window;
 * Paint merely copies from the view. TopLeft and Zoom tie hexes to view and client pixels, so they
 * must be right before anything is drawn or converted.
 */
#include "display/MapDisp.h"
#include "display/Layout.h"

#include <algorithm>
#include <memory>

#include "display/MapScroller.h"
#include "model/HexGeometry.h"
#include "platform/win/VirtualKeys.h"

namespace {

// A memory DC holding the map picture, with the map's palette.
class TPictureDC : public TMemoryDC {
 public:
  // GDI lets a bitmap sit in one DC at a time, and the map bitmap stays in this one while the
  // object lives. Callers make it as a local and pass it down rather than make a second.
  TPictureDC(HDC compatible, const TGameMap& map) : TMemoryDC(compatible) {
    if (map.Palette) SelectObject(*map.Palette, false);
    if (map.Bitmap) SelectObject(*map.Bitmap);
  }
};

TRect Box(int x, int y, int w, int h) { return TRect(x, y, x + w, y + h); }

}  // namespace

TMapDisp::TMapDisp(TWindow* parent, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, TGameMap* map,
                   std::int32_t zoom)
    : TWindow(parent), Zoom(zoom), Scale{&map->Scale[0], &map->Scale[1]}, GameMap(map) {
  PlaceChild(Attr, WS_CHILD | WS_VISIBLE, x, y, w, h);
}

// Each DC is deleted before the bitmap selected into it, since GDI does not delete a bitmap that a
// DC still holds. ViewDC is deleted in CleanupWindow, so here just its bitmap is left.
TMapDisp::~TMapDisp() {
  for (int z = 0; z < 2; ++z) {
    delete GriddedDC[z];
    delete GriddedPicture[z];
    THexScratch& h = HexScratch[z];
    delete h.MaskDC;
    delete h.InvMaskDC;
    delete h.TempDC;
    delete h.Mask;
    delete h.InvMask;
    delete h.Temp;
  }
  for (int p = 0; p < 2; ++p) {
    delete MaskedDC[p];
    delete MaskedPicture[p];
  }
  delete OpPictureDC;
  delete OpPicture;
  delete Grid[0];
  delete Grid[1];
  delete ViewBitmap;
}

void TMapDisp::SetupWindow() {
  TWindow::SetupWindow();
  const TRect client = GetClientRect();
  ClientSize = TSize(client.Width(), client.Height());
  for (int z = 0; z < 2; ++z) {
    const auto v = ComputeViewCounts(ClientSize.cx, ClientSize.cy, *Scale[z], GameMap->Cols, GameMap->Rows);
    FitCols[z] = v.FitCols;
    VisCols[z] = v.VisCols;
    VisRows[z] = v.VisRows;
    FullRows[z] = v.FullRows;
    MaxFirstCol[z] = v.MaxFirstCol;
    MaxFirstRow[z] = v.MaxFirstRow;
  }
  // One view bitmap serves both zooms, sized from the scale at index 1.
  const SIZE size = ViewBitmapSize(
      {FitCols[1], VisCols[1], VisRows[1], FullRows[1], MaxFirstCol[1], MaxFirstRow[1]}, *Scale[1]);
  ViewSize = TSize(size.cx, size.cy);
  TClientDC dc(HWindow);
  // Made from the window's DC: a bitmap made from a fresh memory DC would be monochrome.
  ViewBitmap = new TBitmap(dc, ViewSize.cx, ViewSize.cy);
  ViewDC = new TMemoryDC(dc);
  ViewDC->SelectObject(*ViewBitmap);
  if (GameMap->Palette) ViewDC->SelectObject(*GameMap->Palette, false);
  ViewDC->SetBkMode(TRANSPARENT);
  for (int z = 0; z < 2; ++z) Grid[z] = new TMapGrid(dc, *Scale[z], VisCols[z], VisRows[z]);
  if (GameMap->ImageScale == ZoomTac && GameMap->Bitmap) {
    // Halving keeps every pair of pixels apart, and every view origin at the Tac scale is even, so the
    // shrunk picture holds exactly what a stretch of any part of the picture would give.
    const int w = GameMap->Bitmap->Width() / 2, h = GameMap->Bitmap->Height() / 2;
    OpPicture = new TBitmap(dc, w, h);
    OpPictureDC = new TMemoryDC(dc);
    OpPictureDC->SelectObject(*OpPicture);
    if (GameMap->Palette) OpPictureDC->SelectObject(*GameMap->Palette, false);
    TPictureDC picture(dc, *GameMap);
    // The source is 2 * w by 2 * h rather than the full size, so the ratio is exactly 2: a width
    // of 1001 gives w = 500 and reads 1000 columns.
    OpPictureDC->StretchBlt(0, 0, w, h, picture, 0, 0, 2 * w, 2 * h, SRCCOPY);
  }
  for (int z = 0; z < 2; ++z) {
    MakeHexScratch(z, dc);
  }
}

// Prepares the masks and a scratch bitmap for one zoom, so that RedrawHex need not make them at
// each redraw. Without both masks the scratch stays unset, which RedrawHex and MakeMaskedPictures
// test for.
void TMapDisp::MakeHexScratch(int z, HDC dc) {
  const TMapScale& s = *Scale[z];
  if (!s.HexMask || !s.InvHexMask) return;
  THexScratch& h = HexScratch[z];
  auto colour = [&](TBitmap* mono, TBitmap** out, TMemoryDC** outDC) {
    *out = new TBitmap(dc, s.HexW, s.HexH);
    *outDC = new TMemoryDC(dc);
    (*outDC)->SelectObject(**out);
    // Local, so the one-bit mask is free again when this returns; the longer path in RedrawHex
    // selects the same mask.
    TMemoryDC monoDC(dc);
    monoDC.SelectObject(*mono);
    // A fresh DC: black text, white background, so set bits become white and clear ones black.
    (*outDC)->BitBlt(0, 0, s.HexW, s.HexH, monoDC, 0, 0, SRCCOPY);
  };
  colour(s.HexMask, &h.Mask, &h.MaskDC);
  colour(s.InvHexMask, &h.InvMask, &h.InvMaskDC);
  h.Temp = new TBitmap(dc, s.HexW, s.HexH);
  h.TempDC = new TMemoryDC(dc);
  h.TempDC->SelectObject(*h.Temp);
  if (GameMap->Palette) h.TempDC->SelectObject(*GameMap->Palette, false);
}

// Cuts out the hexes of the shrunk picture in advance, so RedrawHex can OR one in with a single
// copy. Odd and even columns go to separate pictures because the rectangles of neighbouring
// columns overlap. An early return leaves MaskedHexes empty, and InMaskedPicture then answers
// false.
void TMapDisp::MakeMaskedPictures() {
  const TMapScale& s = *Scale[ZoomOp];
  const THexScratch& scratch = HexScratch[ZoomOp];
  if (!OpPictureDC || !scratch.MaskDC || GameMap->ImageScale == ZoomOp) return;
  const int picW = OpPicture->Width(), picH = OpPicture->Height();
  const int cols = GameMap->Cols, rows = GameMap->Rows;
  // Each hex whose rectangle lies on the shrunk picture, by parity; two that overlap are left out.
  struct Place {
    int Col, Row;
    RECT Rect;
  };
  std::vector<Place> places[2];
  for (int c = 1; c <= cols; ++c)
    for (int r = 1; r <= rows; ++r) {
      POINT o;
      GameMap->HexToMapPixel({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)}, o);
      // The shrunk picture has no pixel for an odd origin: 37 would fall at 18.5. Such a hex, or
      // one partly off the picture, is redrawn the longer way.
      if (o.x % 2 != 0 || o.y % 2 != 0) continue;
      const RECT rect{o.x / 2, o.y / 2, o.x / 2 + s.HexW, o.y / 2 + s.HexH};
      if (rect.left < 0 || rect.top < 0 || rect.right > picW || rect.bottom > picH) continue;
      places[c & 1].push_back({c, r, rect});
    }
  // Hexes count from 1, so the table has a spare row and column 0. With 30 rows, hex (2, 5) is
  // entry 2 * 31 + 5 = 67.
  MaskedHexes.assign(std::size_t(cols + 1) * std::size_t(rows + 1), 0);
  TClientDC dc(HWindow);
  for (int p = 0; p < 2; ++p) {
    auto& list = places[p];
    std::vector<bool> overlaps(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
      for (std::size_t j = i + 1; j < list.size(); ++j) {
        const RECT &a = list[i].Rect, &b = list[j].Rect;
        if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) overlaps[i] = overlaps[j] = true;
      }
    MaskedPicture[p] = new TBitmap(dc, picW, picH);
    MaskedDC[p] = new TMemoryDC(dc);
    MaskedDC[p]->SelectObject(*MaskedPicture[p]);
    if (GameMap->Palette) MaskedDC[p]->SelectObject(*GameMap->Palette, false);
    // Black everywhere else, so the OR in RedrawHex adds nothing outside the hex shape.
    MaskedDC[p]->PatBlt(0, 0, picW, picH, BLACKNESS);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (overlaps[i]) continue;
      const RECT& r = list[i].Rect;
      // As RedrawHex's scratch bitmap gets it: the picture, then the mask ANDed in.
      MaskedDC[p]->BitBlt(r.left, r.top, s.HexW, s.HexH, *OpPictureDC, r.left, r.top, SRCCOPY);
      MaskedDC[p]->BitBlt(r.left, r.top, s.HexW, s.HexH, *scratch.MaskDC, 0, 0, SRCAND);
      MaskedHexes[std::size_t(list[i].Col) * std::size_t(rows + 1) + std::size_t(list[i].Row)] = 1;
    }
  }
}

bool TMapDisp::InMaskedPicture(const THexPos& h) const {
  if (h.Col < 1 || h.Row < 1 || h.Col > GameMap->Cols || h.Row > GameMap->Rows || MaskedHexes.empty()) return false;
  return MaskedHexes[std::size_t(h.Col) * std::size_t(GameMap->Rows + 1) + std::size_t(h.Row)] != 0;
}

// Joins picture and grid into one bitmap, so that drawing can be one copy instead of a copy and an
// AND. The grid is laid down by repeating one period of it; places where the real grid bitmap
// differs go into GridPatches for DrawPictureAndGrid. Each early return leaves GriddedDC[z] unset,
// and CanUseGridded then answers false.
void TMapDisp::MakeGriddedPicture(int z, HDC dc, TDC& picture) {
  const TMapScale& s = *Scale[z];
  TMapGrid* grid = Grid[z];
  if (!grid || !grid->Bitmap || !grid->Bitmap->IsOK()) return;
  TDC* source = nullptr;
  int pw = 0, ph = 0;
  if (z == GameMap->ImageScale && GameMap->Bitmap) {
    source = &picture;
    pw = GameMap->Bitmap->Width();
    ph = GameMap->Bitmap->Height();
  } else if (z == ZoomOp && OpPictureDC) {
    source = OpPictureDC;
    pw = OpPicture->Width();
    ph = OpPicture->Height();
  } else {
    return;
  }
  // One period of the grid, taken from well inside the grid bitmap.
  const int periodW = 2 * s.ColPitch, periodH = s.HexH;
  const int gw = grid->Bitmap->Width(), gh = grid->Bitmap->Height();
  // A whole number of periods in, near the middle, which keeps the sample in step with the grid's
  // corner. With gw = 600 and periodW = 72, 600 / 72 = 8, half of it is 4 and tx = 288.
  const int tx = periodW * std::max(1, gw / periodW / 2), ty = periodH * std::max(1, gh / periodH / 2);
  if (periodW <= 0 || periodH <= 0 || tx + periodW + s.HexW >= gw || ty + periodH + s.HexH >= gh) return;
  TMemoryDC gridDC(dc);
  gridDC.SelectObject(*grid->Bitmap);

  // Where the grid bitmap departs from the repeating pattern: the pattern XOR the bitmap, read back,
  // marked in blocks. Every marked block is drawn the old way, so the result is exact.
  TBitmap pattern(dc, gw, gh);
  TMemoryDC patternDC(dc);
  patternDC.SelectObject(pattern);
  for (int y = 0; y < gh; y += periodH)
    for (int x = 0; x < gw; x += periodW) patternDC.BitBlt(x, y, periodW, periodH, gridDC, tx, ty, SRCCOPY);
  patternDC.BitBlt(0, 0, gw, gh, gridDC, 0, 0, SRCINVERT);
  patternDC.RestoreBitmap();
  std::vector<std::uint32_t> bits(std::size_t(gw) * std::size_t(gh));
  BITMAPINFO info{};
  info.bmiHeader.biWidth = gw;
  info.bmiHeader.biHeight = -gh;
  info.bmiHeader.biBitCount = 32;
  if (GetDIBits(dc, pattern.GetHandle(), 0, UINT(gh), bits.data(), &info, DIB_RGB_COLORS) != gh) return;
  constexpr int kBlock = 32;
  const int bw = (gw + kBlock - 1) / kBlock, bh = (gh + kBlock - 1) / kBlock;
  std::vector<std::uint8_t> marked(std::size_t(bw) * std::size_t(bh));
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x)
      if (bits[std::size_t(y) * std::size_t(gw) + std::size_t(x)] & 0x00FFFFFF)
        marked[std::size_t(y / kBlock) * std::size_t(bw) + std::size_t(x / kBlock)] = 1;
  auto& patches = GridPatches[z];
  patches.clear();
  // Runs of marked blocks in each block row, merged with the same run of the row above.
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw;) {
      if (!marked[std::size_t(by) * std::size_t(bw) + std::size_t(bx)]) {
        ++bx;
        continue;
      }
      // ex ends one past the run: blocks 3 to 5 give pixels 96 to 192, cut at the bitmap's edge.
      int ex = bx;
      while (ex < bw && marked[std::size_t(by) * std::size_t(bw) + std::size_t(ex)]) ++ex;
      const TRect run(bx * kBlock, by * kBlock, std::min(ex * kBlock, gw), std::min((by + 1) * kBlock, gh));
      bool merged = false;
      // A run directly below a patch with the same sides makes that patch taller, which leaves
      // fewer rectangles to go through at each drawing.
      for (TRect& p : patches)
        if (p.left == run.left && p.right == run.right && p.bottom == run.top) {
          p.bottom = run.bottom;
          merged = true;
          break;
        }
      if (!merged) patches.push_back(run);
      bx = ex;
    }
  }
  // Beyond the grid bitmap the old drawing ANDs nothing.
  constexpr int kFar = 1 << 20;
  patches.emplace_back(gw, 0, kFar, kFar);
  patches.emplace_back(0, gh, gw, kFar);

  GriddedPicture[z] = new TBitmap(dc, pw, ph);
  GriddedDC[z] = new TMemoryDC(dc);
  GriddedDC[z]->SelectObject(*GriddedPicture[z]);
  if (GameMap->Palette) GriddedDC[z]->SelectObject(*GameMap->Palette, false);
  GriddedDC[z]->BitBlt(0, 0, pw, ph, *source, 0, 0, SRCCOPY);
  // The pattern starts at the picture's top-left corner, which is why CanUseGridded measures its
  // lattice from there.
  for (int y = 0; y < ph; y += periodH)
    for (int x = 0; x < pw; x += periodW) GriddedDC[z]->BitBlt(x, y, periodW, periodH, gridDC, tx, ty, SRCAND);
}

// The pointer is cleared because the drawing methods and Paint test it before they use the view.
void TMapDisp::CleanupWindow() {
  delete ViewDC;
  ViewDC = nullptr;
  TWindow::CleanupWindow();
}

// The client area in view coordinates. A scroll moves only what lands there: the margins are never
// shown before a strip redraw covers them.
TRect TMapDisp::VisibleInView() const {
  const auto& s = CurScale();
  return TRect(s.ColPitch, s.HalfH, s.ColPitch + ClientSize.cx, s.HalfH + ClientSize.cy);
}

// Turns a length at the current zoom into pixels of the map's own bitmap. At Op over a Tac picture
// 30 becomes 60; at Tac over an Op picture 31 becomes 15, the half being dropped.
int TMapDisp::ToImage(int v) const {
  if (Zoom == GameMap->ImageScale) return v;
  return Zoom == ZoomOp ? 2 * v : v / 2;
}

// The target is in view pixels, while sx and sy are pixels of the map's own bitmap. What lies past
// the picture's right or bottom edge is painted black.
void TMapDisp::CopyPicture(TDC& picture, int x, int y, int w, int h, int sx, int sy) {
  if (w <= 0 || h <= 0) return;
  if (Zoom == ZoomOp && OpPictureDC && (sx % 2) == 0 && (sy % 2) == 0) {
    const int picW = OpPicture->Width(), picH = OpPicture->Height();
    sx /= 2;
    sy /= 2;
    if (sx + w > picW || sy + h > picH) ViewDC->PatBlt(x, y, w, h, BLACKNESS);
    // With picW = 500, sx = 450 and w = 80, 50 columns are copied and the other 30 stay black.
    const int cw = std::min(w, picW - sx), ch = std::min(h, picH - sy);
    if (cw > 0 && ch > 0) ViewDC->BitBlt(x, y, cw, ch, *OpPictureDC, sx, sy, SRCCOPY);
    return;
  }
  int sw = ToImage(w), sh = ToImage(h);
  // The source never reaches past the picture: what lies beyond it is black.
  const int picW = GameMap->Bitmap ? GameMap->Bitmap->Width() : 0;
  const int picH = GameMap->Bitmap ? GameMap->Bitmap->Height() : 0;
  if (sx + sw > picW || sy + sh > picH || sx < 0 || sy < 0) {
    ViewDC->PatBlt(x, y, w, h, BLACKNESS);
    if (sx < 0 || sy < 0 || sx >= picW || sy >= picH) return;
    const int keepSw = std::min(sw, picW - sx), keepSh = std::min(sh, picH - sy);
    // The source that is left is turned back into target pixels: for w = 80 and sw = 160, 101
    // remaining columns give w = 50. The source size is then taken anew from w, as 100, so the
    // ratio stays exact.
    w = keepSw * w / sw;
    h = keepSh * h / sh;
    sw = ToImage(w);
    sh = ToImage(h);
    if (w <= 0 || h <= 0) return;
  }
  if (Zoom == GameMap->ImageScale)
    ViewDC->BitBlt(x, y, w, h, picture, sx, sy, SRCCOPY);
  else
    ViewDC->StretchBlt(x, y, w, h, picture, sx, sy, sw, sh, SRCCOPY);
}

// Lays the zoom's grid bitmap over the view, starting at (gx, gy) within it. AND lets the picture
// through where the grid is white. The DC is local, so the bitmap is free between calls.
void TMapDisp::AndGrid(int x, int y, int w, int h, int gx, int gy) {
  TMapGrid* grid = Grid[Zoom];
  if (!grid || !grid->Bitmap) return;
  TMemoryDC gridDC(ViewDC->GetHDC());
  gridDC.SelectObject(*grid->Bitmap);
  ViewDC->BitBlt(x, y, w, h, gridDC, gx, gy, SRCAND);
}

bool TMapDisp::CanUseGridded(const TRect& c, int sx, int sy, const TRect& a) const {
  if (!FastGrid || !GriddedDC[Zoom]) return false;
  const bool shrunk = Zoom != GameMap->ImageScale;
  if (shrunk && (Zoom != ZoomOp || !OpPictureDC || (sx % 2) != 0 || (sy % 2) != 0)) return false;
  // The grid's top-left must fall on the pattern's lattice in the picture: one period across, one
  // hex down, or a column across and half a hex down.
  const auto& s = CurScale();
  // Where the grid's corner falls in the picture, in pixels of this zoom. With ColPitch 36, HexH
  // 40 and HalfH 20, (144, 80) fits and so does (36, 60), but (36, 80) does not.
  const int px = (shrunk ? sx / 2 : sx) + (a.left - c.left), py = (shrunk ? sy / 2 : sy) + (a.top - c.top);
  const int periodW = 2 * s.ColPitch;
  auto mod = [](int v, int m) { return ((v % m) + m) % m; };
  if (mod(px, periodW) == 0) return mod(py, s.HexH) == 0;
  if (mod(px, periodW) == s.ColPitch) return mod(py - s.HalfH, s.HexH) == 0;
  return false;
}

// To be called after CanUseGridded has agreed: then the gridded picture exists and sx and sy halve
// to whole pixels.
void TMapDisp::CopyGridded(const TRect& r, int sx, int sy) {
  if (r.IsEmpty()) return;
  const bool shrunk = Zoom != GameMap->ImageScale;
  if (shrunk) {
    sx /= 2;
    sy /= 2;
  }
  const int picW = GriddedPicture[Zoom]->Width(), picH = GriddedPicture[Zoom]->Height();
  const int x = r.left, y = r.top, w = r.Width(), h = r.Height();
  if (sx < 0 || sy < 0 || sx + w > picW || sy + h > picH) ViewDC->PatBlt(x, y, w, h, BLACKNESS);
  // What a negative origin cuts off at the left and top. For sx = -10, w = 100 and picW = 500, x0
  // is 10 and cw is min(100, 510) - 10 = 90.
  const int x0 = std::max(0, -sx), y0 = std::max(0, -sy);
  const int cw = std::min(w, picW - sx) - x0, ch = std::min(h, picH - sy) - y0;
  if (cw > 0 && ch > 0) ViewDC->BitBlt(x + x0, y + y0, cw, ch, *GriddedDC[Zoom], sx + x0, sy + y0, SRCCOPY);
}

// c is the target of the picture and a that of the grid; they differ when the first column is even
// and the grid starts half a hex higher. The result is meant to equal CopyPicture over c followed
// by AndGrid over a. Where CanUseGridded agrees, their common part comes from CopyGridded and the
// rest is done in pieces.
void TMapDisp::DrawPictureAndGrid(TDC& picture, const TRect& c, int sx, int sy, const TRect& a) {
  if (c.IsEmpty() && a.IsEmpty()) return;
  // Made at the zoom's first drawing: a zoom never shown costs nothing.
  if (FastGrid && !GriddedTried[Zoom]) {
    // Set before the attempt, so a build that fails is not tried again at each drawing.
    GriddedTried[Zoom] = true;
    TClientDC dc(HWindow);
    MakeGriddedPicture(Zoom, dc, picture);
  }
  if (!CanUseGridded(c, sx, sy, a)) {
    CopyPicture(picture, c.left, c.top, c.Width(), c.Height(), sx, sy);
    AndGrid(a.left, a.top, a.Width(), a.Height());
    return;
  }
  auto pictureAt = [&](const TRect& r, int* rx, int* ry) {
    *rx = sx + ToImage(r.left - c.left);
    *ry = sy + ToImage(r.top - c.top);
  };
  auto andPart = [&](const TRect& r) {
    if (!r.IsEmpty()) AndGrid(r.left, r.top, r.Width(), r.Height(), r.left - a.left, r.top - a.top);
  };
  auto copyPart = [&](const TRect& r) {
    int rx, ry;
    pictureAt(r, &rx, &ry);
    if (!r.IsEmpty()) CopyPicture(picture, r.left, r.top, r.Width(), r.Height(), rx, ry);
  };
  // The four bands of one rectangle outside another.
  auto outside = [](const TRect& r, const TRect& inner, auto&& fn) {
    if (inner.IsEmpty()) {
      fn(r);
      return;
    }
    // Top and bottom bands take the full width; left and right fill what is between. For r of
    // 0..100 both ways and inner x 20..60, y 30..70, the side bands are x 0..20 and 60..100. A
    // band with no room has no positive size, hence the tests in the callbacks.
    fn(TRect(r.left, r.top, r.right, std::min(r.bottom, inner.top)));
    fn(TRect(r.left, std::max(r.top, inner.bottom), r.right, r.bottom));
    const int top = std::max(r.top, inner.top), bottom = std::min(r.bottom, inner.bottom);
    fn(TRect(r.left, top, std::min(r.right, inner.left), bottom));
    fn(TRect(std::max(r.left, inner.right), top, r.right, bottom));
  };
  const TRect both = c & a;
  // Order as the two passes: the copy first, then the AND.
  outside(c, both, [&](const TRect& r) {
    if (r.Width() > 0 && r.Height() > 0) copyPart(r);
  });
  if (!both.IsEmpty()) {
    int bx, by;
    pictureAt(both, &bx, &by);
    CopyGridded(both, bx, by);
    // Patches are moved from grid bitmap pixels to a's place in the view. The plain picture is
    // copied first to wipe out the repeated pattern, because an AND can darken pixels but not
    // lighten them.
    for (const TRect& p : GridPatches[Zoom]) {
      const TRect r = TRect(p.left + a.left, p.top + a.top, p.right + a.left, p.bottom + a.top) & both;
      if (r.IsEmpty()) continue;
      copyPart(r);
      andPart(r);
    }
  }
  outside(a, both, [&](const TRect& r) {
    if (r.Width() > 0 && r.Height() > 0) andPart(r);
  });
}

// Limits the range to hexes the map has: at the top-left corner the margins would ask for column 0
// and row 0.
void TMapDisp::ClampDrawRange() {
  auto& r = DrawRange;
  r.FirstCol = std::max<std::int16_t>(r.FirstCol, 1);
  r.FirstRowOdd = std::max<std::int16_t>(r.FirstRowOdd, 1);
  r.FirstRowEven = std::max<std::int16_t>(r.FirstRowEven, 1);
  r.LastCol = std::min<std::int16_t>(r.LastCol, GameMap->Cols);
  r.LastRowOdd = std::min<std::int16_t>(r.LastRowOdd, GameMap->Rows);
  r.LastRowEven = std::min<std::int16_t>(r.LastRowEven, GameMap->Rows);
}

void TMapDisp::DrawMapAt(THexPos t) {
  if (!ViewBitmap || !ViewDC) return;
  const auto& s = CurScale();
  const auto& img = *GameMap->Native;
  TClientDC client(HWindow);
  if (GameMap->Palette) {
    client.SelectObject(*GameMap->Palette, false);
    client.RealizePalette();
  }
  TPictureDC picture(client, *GameMap);
  t.Col = static_cast<std::int16_t>(std::max(1, std::min<int>(t.Col, MaxFirstCol[Zoom])));
  t.Row = static_cast<std::int16_t>(std::max(1, std::min<int>(t.Row, MaxFirstRow[Zoom])));
  TopLeft = t;
  // Hex 1 starts at pixel 0, so column 5 with a pitch of 36 starts at 144. The grid bitmap begins
  // with a column in the odd position; when t.Col is even it is laid half a hex higher, and made
  // that much taller to reach the bottom.
  DrawPictureAndGrid(picture, Box(s.ColPitch, s.HalfH, ClientSize.cx, ClientSize.cy), (t.Col - 1) * img.ColPitch,
                     (t.Row - 1) * img.HexH,
                     (t.Col & 1) ? Box(s.ColPitch, s.HalfH, ClientSize.cx, ClientSize.cy)
                                 : Box(s.ColPitch, 0, ClientSize.cx, ClientSize.cy + s.HalfH));
  // Hexes partly in the margins are included, and even columns start a row earlier. For t = (5, 3)
  // with 12 columns and 10 rows: columns 4 to 15, odd rows 3 to 12, even rows 2 to 11.
  DrawRange = {static_cast<std::int16_t>(t.Col - 1), static_cast<std::int16_t>(t.Col + VisCols[Zoom] - 2), t.Row,
               static_cast<std::int16_t>(t.Row + VisRows[Zoom] - 1), static_cast<std::int16_t>(t.Row - 1),
               static_cast<std::int16_t>(t.Row + VisRows[Zoom] - 2)};
  ClampDrawRange();
  DrawHexLabels();
  DrawMapObjects();
  Invalidate(false);
  if (Scroller && Scroller->HWindow) Scroller->UpdateViewRect(TopLeft);
  Drawn = true;
}

// The corner may fall off the map: column 3 with 12 visible gives -3, which DrawMapAt moves to 1.
void TMapDisp::CenterOn(const THexPos& hex) {
  DrawMapAt({static_cast<std::int16_t>(hex.Col - VisCols[Zoom] / 2),
             static_cast<std::int16_t>(hex.Row - VisRows[Zoom] / 2)});
}

// Ends each scroll. The objects must be in the view before the window moves, because UpdateWindow
// at once paints the strip that ScrollWindow uncovered, and Paint takes it from the view.
void TMapDisp::AfterScroll(int dx, int dy) {
  ClampDrawRange();
  DrawHexLabels();
  DrawMapObjects();
  ScrollWindow(dx, dy);
  UpdateWindow();
  if (Scroller && Scroller->HWindow) Scroller->UpdateViewRect(TopLeft);
}

// TopLeft is not clamped here, so the caller must leave room for n rows, as HandleKey does. The
// view's contents move down by n hexes and the strip at the top is drawn as in DrawMapAt, just
// shorter.
void TMapDisp::ScrollUp(int n) {
  if (!ViewDC) return;
  const auto& s = CurScale();
  const auto& img = *GameMap->Native;
  TopLeft.Row = static_cast<std::int16_t>(TopLeft.Row - n);
  const THexPos t = TopLeft;
  const TRect all(0, 0, ViewSize.cx, ViewSize.cy);
  ViewDC->ScrollDC(0, n * s.HexH, all, VisibleInView());
  TClientDC client(HWindow);
  TPictureDC picture(client, *GameMap);
  DrawPictureAndGrid(picture, Box(s.ColPitch, s.HalfH, ClientSize.cx, n * s.HexH), (t.Col - 1) * img.ColPitch,
                     (t.Row - 1) * img.HexH,
                     (t.Col & 1) ? Box(s.ColPitch, s.HalfH, ClientSize.cx, n * s.HexH)
                                 : Box(s.ColPitch, 0, ClientSize.cx, n * s.HexH + s.HalfH));
  // Even columns need one row more, since half a hex sticks out at each edge of the strip: n = 1
  // at row 4 gives odd row 4 and even rows 3 and 4.
  DrawRange = {static_cast<std::int16_t>(t.Col - 1), static_cast<std::int16_t>(t.Col + VisCols[Zoom] - 2), t.Row,
               static_cast<std::int16_t>(t.Row + n - 1), static_cast<std::int16_t>(t.Row - 1),
               static_cast<std::int16_t>(t.Row + n - 1)};
  AfterScroll(0, n * s.HexH);
}

void TMapDisp::ScrollDown(int n) {
  if (!ViewDC) return;
  const auto& s = CurScale();
  const auto& img = *GameMap->Native;
  // First row to redraw, taken before the corner moves: at row 3 with 8 full rows and n = 1 it is
  // 11, as rows 3 to 10 were whole.
  const int r = TopLeft.Row + FullRows[Zoom] - n + 1;
  TopLeft.Row = static_cast<std::int16_t>(TopLeft.Row + n);
  const THexPos t = TopLeft;
  const TRect all(0, 0, ViewSize.cx, ViewSize.cy);
  ViewDC->ScrollDC(0, -n * s.HexH, all, VisibleInView());
  TClientDC client(HWindow);
  TPictureDC picture(client, *GameMap);
  TPoint top;
  HexToViewPixel({t.Col, static_cast<std::int16_t>(r)}, top);
  const int bottom = ClientSize.cy + s.HalfH;
  // Even columns lie half a hex lower in the picture as well. The strip starts at a hex's top
  // edge, so the grid needs no shift and one rectangle serves for both.
  const int sy = (r - 1) * img.HexH + ((t.Col & 1) == 0 ? img.HalfH : 0);
  const TRect strip = Box(s.ColPitch, top.y, ClientSize.cx, bottom - top.y);
  DrawPictureAndGrid(picture, strip, (t.Col - 1) * img.ColPitch, sy, strip);
  DrawRange = {static_cast<std::int16_t>(t.Col - 1), static_cast<std::int16_t>(t.Col + VisCols[Zoom] - 2),
               static_cast<std::int16_t>(r), static_cast<std::int16_t>(r + n), static_cast<std::int16_t>(r - 1),
               static_cast<std::int16_t>(r + n)};
  AfterScroll(0, -n * s.HexH);
}

void TMapDisp::ScrollLeft(int n) {
  if (!ViewDC) return;
  const auto& s = CurScale();
  const auto& img = *GameMap->Native;
  TopLeft.Col = static_cast<std::int16_t>(TopLeft.Col - n);
  const THexPos t = TopLeft;
  const TRect all(0, 0, ViewSize.cx, ViewSize.cy);
  ViewDC->ScrollDC(n * s.ColPitch, 0, all, VisibleInView());
  TClientDC client(HWindow);
  TPictureDC picture(client, *GameMap);
  DrawPictureAndGrid(picture, Box(s.ColPitch, s.HalfH, n * s.ColPitch, ClientSize.cy), (t.Col - 1) * img.ColPitch,
                     (t.Row - 1) * img.HexH,
                     (t.Col & 1) ? Box(s.ColPitch, s.HalfH, n * s.ColPitch, ClientSize.cy)
                                 : Box(s.ColPitch, 0, n * s.ColPitch, ClientSize.cy + s.HalfH));
  // The column before the strip is included because its hexes reach into it.
  DrawRange = {static_cast<std::int16_t>(t.Col - 1), static_cast<std::int16_t>(t.Col + n - 1), t.Row,
               static_cast<std::int16_t>(t.Row + VisRows[Zoom] - 1), static_cast<std::int16_t>(t.Row - 1),
               static_cast<std::int16_t>(t.Row + VisRows[Zoom] - 1)};
  AfterScroll(n * s.ColPitch, 0);
}

void TMapDisp::ScrollRight(int n) {
  if (!ViewDC) return;
  const auto& s = CurScale();
  const auto& img = *GameMap->Native;
  const int c = TopLeft.Col + FitCols[Zoom];
  TopLeft.Col = static_cast<std::int16_t>(TopLeft.Col + n);
  const THexPos t = TopLeft;
  const TRect all(0, 0, ViewSize.cx, ViewSize.cy);
  ViewDC->ScrollDC(-n * s.ColPitch, 0, all, VisibleInView());
  TClientDC client(HWindow);
  TPictureDC picture(client, *GameMap);
  TPoint left;
  HexToViewPixel({static_cast<std::int16_t>(c), t.Row}, left);
  const int sx = (c - 1) * img.ColPitch;
  int w = (n + 1) * s.ColPitch;
  // Cut at the picture's right edge. ImageW and sx are in the picture's own pixels, so the room
  // left is converted: 100 pixels become 50 at Op over a Tac picture, and 200 the other way round.
  if (sx + ToImage(w) > GameMap->ImageW) w = Zoom == GameMap->ImageScale ? GameMap->ImageW - sx
                                                : (Zoom == ZoomOp ? (GameMap->ImageW - sx) / 2 : 2 * (GameMap->ImageW - sx));
  // The grid's shift follows the parity of c, the strip's first column, not that of TopLeft.
  DrawPictureAndGrid(picture, Box(left.x, s.HalfH, w, ClientSize.cy), sx, (t.Row - 1) * img.HexH,
                     (c & 1) ? Box(left.x, s.HalfH, w, ClientSize.cy) : Box(left.x, 0, w, ClientSize.cy + s.HalfH));
  DrawRange = {static_cast<std::int16_t>(c - 1), static_cast<std::int16_t>(c + n), t.Row,
               static_cast<std::int16_t>(t.Row + VisRows[Zoom] - 1), static_cast<std::int16_t>(t.Row - 1),
               static_cast<std::int16_t>(t.Row + VisRows[Zoom] - 1)};
  AfterScroll(-n * s.ColPitch, 0);
}

// Replaces one hex and keeps its neighbours: ANDing the inverse mask blackens the hex shape in the
// view, and ORing the picture, cut to that shape, fills it. The objects are then drawn again, and
// the hex is shown if any of it lies in the client area.
void TMapDisp::RedrawHex(const THexPos& h) {
  const auto& s = CurScale();
  if (!IsHexInView(h) || !s.HexMask || !s.InvHexMask || !ViewDC) return;
  TPoint p;
  HexToViewPixel(h, p);
  if (p.x < 0 || p.y < 0 || p.x >= ViewSize.cx || p.y >= ViewSize.cy) return;
  THexScratch& scratch = HexScratch[Zoom];
  // The colour masks stand for the one-bit ones only where the view turns set bits white and clear
  // ones black, as a fresh DC does.
  const bool plainColours = FastGrid && scratch.TempDC && ViewDC->GetTextColor() == TColor(0) &&
                            ViewDC->GetBkColor() == TColor(0xFFFFFF);
  if (plainColours) {
    // The palette is realized by the paint that shows the hex; the shrunk picture needs no DC of the
    // picture itself.
    POINT origin;
    GameMap->HexToMapPixel(h, origin);
    if (Zoom == ZoomOp && !MaskedTried) {
      MaskedTried = true;
      MakeMaskedPictures();
    }
    TMemoryDC& tempDC = *scratch.TempDC;
    if (Zoom == ZoomOp && InMaskedPicture(h)) {
      ViewDC->BitBlt(p.x, p.y, s.HexW, s.HexH, *scratch.InvMaskDC, 0, 0, SRCAND);
      ViewDC->BitBlt(p.x, p.y, s.HexW, s.HexH, *MaskedDC[h.Col & 1], origin.x / 2, origin.y / 2, SRCPAINT);
    } else {
      if (Zoom == ZoomOp && Zoom != GameMap->ImageScale && OpPictureDC && origin.x % 2 == 0 && origin.y % 2 == 0) {
        tempDC.BitBlt(0, 0, s.HexW, s.HexH, *OpPictureDC, origin.x / 2, origin.y / 2, SRCCOPY);
      } else {
        TPictureDC picture(*ViewDC, *GameMap);
        if (Zoom == GameMap->ImageScale)
          tempDC.BitBlt(0, 0, s.HexW, s.HexH, picture, origin.x, origin.y, SRCCOPY);
        else
          tempDC.StretchBlt(0, 0, s.HexW, s.HexH, picture, origin.x, origin.y, ToImage(s.HexW), ToImage(s.HexH),
                            SRCCOPY);
      }
      // The scratch is cut to shape before it meets the view; otherwise the OR would brighten the
      // neighbours in the rectangle's corners.
      tempDC.BitBlt(0, 0, s.HexW, s.HexH, *scratch.MaskDC, 0, 0, SRCAND);
      ViewDC->BitBlt(p.x, p.y, s.HexW, s.HexH, *scratch.InvMaskDC, 0, 0, SRCAND);
      ViewDC->BitBlt(p.x, p.y, s.HexW, s.HexH, tempDC, 0, 0, SRCPAINT);
    }
  } else
  {
    TClientDC client(HWindow);
    if (GameMap->Palette) {
      client.SelectObject(*GameMap->Palette, false);
      client.RealizePalette();
    }
    TBitmap temp(client, s.HexW, s.HexH);
    TMemoryDC tempDC(client);
    tempDC.SelectObject(temp);
    TPictureDC picture(client, *GameMap);
    POINT origin;
    GameMap->HexToMapPixel(h, origin);
    if (Zoom == GameMap->ImageScale)
      tempDC.BitBlt(0, 0, s.HexW, s.HexH, picture, origin.x, origin.y, SRCCOPY);
    else
      tempDC.StretchBlt(0, 0, s.HexW, s.HexH, picture, origin.x, origin.y, ToImage(s.HexW), ToImage(s.HexH), SRCCOPY);
    TMemoryDC maskDC(client);
    maskDC.SelectObject(*s.HexMask);
    tempDC.BitBlt(0, 0, s.HexW, s.HexH, maskDC, 0, 0, SRCAND);
    maskDC.SelectObject(*s.InvHexMask);
    ViewDC->BitBlt(p.x, p.y, s.HexW, s.HexH, maskDC, 0, 0, SRCAND);
    ViewDC->BitBlt(p.x, p.y, s.HexW, s.HexH, tempDC, 0, 0, SRCPAINT);
  }
  DrawRange = {h.Col, h.Col, h.Row, h.Row, h.Row, h.Row};
  DrawMapObjects();
  TPoint c;
  HexToClient(h, c);
  TRect r(c.x, c.y, c.x + s.HexW, c.y + s.HexH);
  r &= TRect(0, 0, ClientSize.cx, ClientSize.cy);
  // Before the first full drawing there is no map to show, so the rectangle is merely invalidated
  // and Paint fills it with black.
  if (!r.IsEmpty() && Drawn) {
    // Shown at once, as Paint would show the rectangle: a moving unit redraws a hex at every step.
    TClientDC client(HWindow);
    if (GameMap->Palette) {
      client.SelectObject(*GameMap->Palette, false);
      client.RealizePalette();
    }
    client.BitBlt(r.left, r.top, r.Width(), r.Height(), *ViewDC, r.left + s.ColPitch, r.top + s.HalfH, SRCCOPY);
  } else if (!r.IsEmpty()) {
    InvalidateRect(r, false);
  }
  UpdateWindow();
}

// The limits match the range in DrawMapAt, so a hex partly in the margins counts as in view.
bool TMapDisp::IsHexInView(const THexPos& h) const {
  const int firstCol = std::max(TopLeft.Col - 1, 1);
  const int lastCol = TopLeft.Col + VisCols[Zoom] - 2;
  if (h.Col < firstCol || h.Col > lastCol) return false;
  if (h.Col & 1) return h.Row >= TopLeft.Row && h.Row <= TopLeft.Row + VisRows[Zoom] - 1;
  return h.Row >= TopLeft.Row - 1 && h.Row <= TopLeft.Row + VisRows[Zoom] - 2;
}

void TMapDisp::HexToClient(const THexPos& h, TPoint& out) const {
  const POINT p = HexToClientPoint(h, TopLeft, CurScale());
  out = TPoint(p.x, p.y);
}

void TMapDisp::HexToViewPixel(const THexPos& h, TPoint& out) const {
  const POINT p = HexToViewPoint(h, TopLeft, CurScale());
  out = TPoint(p.x, p.y);
}

bool TMapDisp::ClientToHex(const TPoint& point, THexPos& out) const {
  return ClientPointToHex(point, TopLeft, CurScale(), out);
}

// Works on the whole picture at its own scale, so scrolling and zoom play no part, unlike in
// ClientToHex.
void TMapDisp::MapPixelToHex(const TPoint& pixel, THexPos& out) const {
  out = MapPointToHex(pixel, *GameMap->Native, GameMap->Cols, GameMap->Rows);
}

void TMapDisp::ToggleZoom() {
  // Half the difference in visible counts keeps the centre in place. With 20 and 10 columns dc is
  // 5: Tac column 12 becomes Op column 7, and 12 + 5 = 7 + 10. DrawMapAt clamps, so near an edge
  // the way back differs: 3 goes to -2, is moved to 1 and returns as 6.
  const int dc = (VisCols[0] - VisCols[1]) / 2, dr = (VisRows[0] - VisRows[1]) / 2;
  THexPos t = TopLeft;
  if (Zoom == ZoomTac) {
    t.Col = static_cast<std::int16_t>(t.Col - dc);
    t.Row = static_cast<std::int16_t>(t.Row - dr);
    Zoom = ZoomOp;
  } else {
    t.Col = static_cast<std::int16_t>(t.Col + dc);
    t.Row = static_cast<std::int16_t>(t.Row + dr);
    Zoom = ZoomTac;
  }
  DrawMapAt(t);
}

// The limits tested here are what the Scroll methods rely on. Keys are ignored while the scroller
// is being dragged.
void TMapDisp::HandleKey(UINT key) {
  if (Scroller && Scroller->Dragging) return;
  switch (key) {
    case VK_TAB: ToggleZoom(); break;
    case VK_LEFT:
      if (TopLeft.Col > 1) ScrollLeft(1);
      break;
    case VK_UP:
      if (TopLeft.Row > 1) ScrollUp(1);
      break;
    case VK_RIGHT:
      if (TopLeft.Col < MaxFirstCol[Zoom]) ScrollRight(1);
      break;
    case VK_DOWN:
      if (TopLeft.Row < MaxFirstRow[Zoom]) ScrollDown(1);
      break;
    default: break;
  }
}

void TMapDisp::DrawHexLabels() {}
void TMapDisp::DrawMapObjects() {}
void TMapDisp::MapLButtonDown(TPoint&) {}
void TMapDisp::MapRButtonDown(TPoint&) {}
void TMapDisp::MapLButtonDblClk(TPoint&) {}

// Nothing is redrawn here: the view is copied, shifted by its margins. Until the first DrawMapAt
// the window is black.
void TMapDisp::Paint(TDC& dc, bool, TRect& rect) {
  if (!Drawn || !ViewDC) {
    dc.PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), BLACKNESS);
    return;
  }
  if (GameMap->Palette) {
    dc.SelectObject(*GameMap->Palette, false);
    dc.RealizePalette();
  }
  const auto& s = CurScale();
  dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), *ViewDC, rect.left + s.ColPitch, rect.top + s.HalfH,
            SRCCOPY);
}

void TMapDisp::EvLButtonDown(UINT, const TPoint& point) {
  TPoint p = point;
  MapLButtonDown(p);
}

void TMapDisp::EvRButtonDown(UINT, const TPoint& point) {
  TPoint p = point;
  MapRButtonDown(p);
}

void TMapDisp::EvLButtonDblClk(UINT, const TPoint& point) {
  TPoint p = point;
  MapLButtonDblClk(p);
}

// Tells Windows the background is done: Paint covers the whole rectangle, and erasing it first
// would flicker.
bool TMapDisp::EvEraseBkgnd(HDC) { return true; }

// The scroller's window is created at once if this one exists; DrawMapAt and AfterScroll test its
// HWindow before they update it.
void TMapDisp::CreateScroller(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  Scroller = new TMapScroller(this, x, y, w, h);
  if (HWindow) Scroller->Create();
}
