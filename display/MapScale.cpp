/*
 * Decides by formula which pixels of a hex cell are edge, inside or outside, and draws the three
 * one-bit hex bitmaps from that rule. MakeBitmaps asks HexBitmapPixel about every pixel, and the
 * outline and inside tests share SlantStep, so they fit together. The inside leaves out the
 * outline's pixels, and the two masks are exact opposites.
 */
#include "display/MapScale.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiObjects.h"

namespace {

// Sideways shift of the slanted edges at row y. At the Tac scale it peaks at 16 in rows 32 and 33,
// which puts the edges at x = 0 and x = 76.
int SlantStep(const TMapScale& s, int y) { return y <= s.HalfH + 1 ? y / 2 : (s.HexH + 1 - y) / 2; }

bool OnOutline(const TMapScale& s, int x, int y) {
  if (y == 0 || y == 1 || y == s.HexH || y == s.HexH + 1) return x >= s.Slant + 1 && x <= s.Slant + s.FlatEdge;
  if (y < 2 || y > s.HexH - 1) return false;
  const int k = SlantStep(s, y);
  return x == s.Slant + 1 - k || x == s.Slant + s.FlatEdge + k;
}

bool Inside(const TMapScale& s, int x, int y) {
  if (y < 2 || y > s.HexH - 1) return false;
  const int k = SlantStep(s, y);
  return x >= s.Slant + 2 - k && x <= s.Slant + s.FlatEdge + k - 1;
}

}  // namespace

int HexBitmapWidth(const TMapScale& s) { return s.HexW > 64 ? 96 : 64; }
int HexBitmapHeight(const TMapScale& s) { return s.HexH + 2; }

bool HexBitmapPixel(const TMapScale& s, HexBitmapKind kind, int x, int y) {
  switch (kind) {
    case HexBitmapKind::Outline: return !OnOutline(s, x, y);
    case HexBitmapKind::HexMask: return Inside(s, x, y);
    case HexBitmapKind::InvHexMask: return !Inside(s, x, y);
  }
  return false;
}

void TMapScale::FreeBitmaps() {
  for (TBitmap** b : {&Outline, &HexMask, &InvHexMask}) {
    delete *b;
    *b = nullptr;
  }
}

bool TMapScale::MakeBitmaps() {
  FreeBitmaps();
  const int w = HexBitmapWidth(*this), h = HexBitmapHeight(*this);
  TMemoryDC dc;
  auto make = [&](HexBitmapKind kind) -> TBitmap* {
    auto* bmp = new TBitmap(w, h, 1, 1, nullptr);
    if (!bmp->IsOK()) {
      delete bmp;
      return nullptr;
    }
    dc.SelectObject(*bmp);
    dc.PatBlt(0, 0, w, h, WHITENESS);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (!HexBitmapPixel(*this, kind, x, y)) dc.SetPixel(x, y, 0);
    // GDI holds a bitmap in one DC at a time, so it leaves the shared DC before it is handed out.
    dc.RestoreBitmap();
    return bmp;
  };
  Outline = make(HexBitmapKind::Outline);
  HexMask = make(HexBitmapKind::HexMask);
  InvHexMask = make(HexBitmapKind::InvHexMask);
  // After a failure, the bitmaps that were made stay until FreeBitmaps.
  return Outline && HexMask && InvHexMask;
}
