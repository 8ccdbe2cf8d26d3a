// Logical palettes. Every surface is true-colour, so a palette is only a table of colours: selecting
// and realising change no pixel, and the system palette has no entries.

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/DeviceContext.h"

using platform::FindDC;
using platform::GdiKind;
using platform::PaletteObject;

// Returns 0 for a null pointer or a count outside 1 to 256. The entries are copied, so the caller
// may free lp afterwards.
HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 256) return 0;
  auto p = std::make_shared<PaletteObject>();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return platform::AddGdiObject(p);
}

// Both handles must resolve before anything changes. The old handle is returned so that the caller
// can select it again; the BOOL has no effect.
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
  platform::DeviceContext* dc = FindDC(hdc);
  auto p = platform::FindGdiObjectAs<PaletteObject>(pal, GdiKind::Palette);
  if (!dc || !p) return 0;
  const HPALETTE old = dc->state.palette;
  dc->state.palette = pal;
  dc->state.paletteObj = p;
  return old;
}

UINT RealizePalette(HDC hdc) {
  (void)hdc;
  return 0;
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out) {
  auto p = platform::FindGdiObjectAs<PaletteObject>(pal, GdiKind::Palette);
  if (!p) return 0;
  const UINT size = static_cast<UINT>(p->entries.size());
  // Comes before the check of start, so a size query works with any start.
  if (!out) return size;
  if (start >= size) return 0;
  // start is below size here, so the subtraction cannot wrap. With 256 entries, start 250 and
  // count 10, six are copied.
  const UINT n = std::min(count, size - start);
  std::copy_n(p->entries.begin() + start, n, out);
  return n;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in) {
  auto p = platform::FindGdiObjectAs<PaletteObject>(pal, GdiKind::Palette);
  // Stock palettes, marked by a stockId of zero or more, cannot be changed.
  if (!p || !in || p->stockId >= 0) return 0;
  const UINT size = static_cast<UINT>(p->entries.size());
  if (start >= size) return 0;
  const UINT n = std::min(count, size - start);
  std::copy_n(in, n, p->entries.begin() + start);
  return n;
}

// Searches by the squared distance in red, green and blue. For (100, 0, 0), black lies at 10000
// and (255, 0, 0) at 24025, so black wins. A bad handle gives CLR_INVALID, as 0 is a real index.
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
  auto p = platform::FindGdiObjectAs<PaletteObject>(pal, GdiKind::Palette);
  if (!p || p->entries.empty()) return CLR_INVALID;
  UINT best = 0;
  long bestDist = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    const long dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
    const long d = dr * dr + dg * dg + db * db;
    // A negative bestDist means nothing has been compared yet. The strict comparison keeps the
    // lowest index among equal distances.
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* out) {
  (void)hdc;
  (void)start;
  (void)count;
  (void)out;
  return 0;
}
