// Fonts by request, metrics and extents, and drawing glyphs into a DC.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/gdi/Raster.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/FontObject.h"
#include "platform/text/TextDraw.h"
#include "platform/sys/Unsupported.h"

namespace platform {

namespace {

// Blends one glyph's coverage in the text colour, within the clip rectangles.
void DrawGlyph(Surface* s, const Glyph& g, int penX, int baseline, Pixel color, const Region& clip, bool mono) {
  if (g.width == 0 || g.height == 0) return;
  // Glyph tops count up from the baseline while surface rows count down: baseline 20 with top 9
  // puts the first bitmap row at 11.
  const int gx = penX + g.left, gy = baseline - g.top;
  const RECT box{gx, gy, gx + g.width, gy + g.height};
  const Pixel cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
  // A partly covered pixel would be blended twice if it lay in two clip rectangles, so this relies
  // on their not overlapping.
  for (const RECT& c : clip.Rects()) {
    const RECT r = Region::IntersectRects(box, c);
    if (Region::RectEmpty(r)) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      // Clipping can start the loops inside the glyph, so coverage is indexed from the glyph's own
      // corner (y - gy, x - gx), not from the clipped one.
      const std::uint8_t* cov = g.coverage.data() + static_cast<std::size_t>(y - gy) * static_cast<std::size_t>(g.width);
      Pixel* row = s->Row(y);
      for (int x = r.left; x < r.right; ++x) {
        const unsigned a = cov[x - gx];
        if (a == 0) continue;
        if (mono || a == 255) {
          // Without antialiasing a pixel is either set whole or left alone, with the cut at half
          // coverage.
          if (mono && a < 128) continue;
          row[x] = color;
          continue;
        }
        const Pixel d = row[x];
        const unsigned dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
        // Adding 127 before the division rounds to nearest: 0 drawn over 100 with a = 100 is 15500
        // / 255, which gives 61 instead of the truncated 60.
        const unsigned rr = (cr * a + dr * (255 - a) + 127) / 255;
        const unsigned rg = (cg * a + dg * (255 - a) + 127) / 255;
        const unsigned rb = (cb * a + db * (255 - a) + 127) / 255;
        row[x] = (rr << 16) | (rg << 8) | rb;
      }
    }
  }
}

}  // namespace

// With len 0 the text is not read, so it may be null.
int TextWidth(FontInstance& font, const char* text, int len, const int* dx) {
  int w = 0;
  for (int i = 0; i < len; ++i) w += dx ? dx[i] : font.Advance(static_cast<unsigned char>(text[i]));
  return w;
}

// Settles the position first, then paints from back to front: the opaque rectangle, the text's own
// background, the glyphs. The area touched is reported to the DC at the end.
bool DrawTextRun(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char* text, int len,
                 const int* dx, UINT align) {
  auto font = DcFont(dc);
  Surface* s = dc.Target();
  if (!font || !s) return false;
  const TEXTMETRIC& tm = font->Metrics();
  // The current position replaces the caller's x and y; both are logical coordinates, so the
  // conversion below serves either.
  if (align & TA_UPDATECP) {
    x = dc.state.pos.x;
    y = dc.state.pos.y;
  }
  const int width = TextWidth(*font, text, len, dx);
  // Width and font metrics are in pixels, so the alignment is applied only after the point has
  // been converted to the surface.
  POINT p = dc.ToSurface(POINT{x, y});
  // TA_CENTER (6) includes the bit of TA_RIGHT (2), so it masks the whole horizontal field, and
  // the cases compare values rather than test bits.
  switch (align & TA_CENTER) {
    case TA_RIGHT: p.x -= width; break;
    case TA_CENTER: p.x -= width / 2; break;
    default: break;
  }
  int top = p.y;
  // TA_BASELINE (24) likewise covers TA_BOTTOM (8). With p.y 100, height 16 and ascent 13, bottom
  // alignment gives top 84 and baseline alignment 87.
  switch (align & TA_BASELINE) {
    case TA_BOTTOM: top = p.y - tm.tmHeight; break;
    case TA_BASELINE: top = p.y - tm.tmAscent; break;
    default: break;
  }
  if (align & TA_UPDATECP) {
    // The current position moves past the text (for left-aligned text; to its left for right-aligned).
    const int move = (align & TA_CENTER) == TA_RIGHT ? -width : ((align & TA_CENTER) == TA_CENTER ? 0 : width);
    // The move is in pixels, so it is added in device coordinates and converted back. The run
    // itself is unaffected, since p is already worked out.
    const POINT dev = dc.ToDevice(dc.state.pos);
    dc.state.pos = dc.ToLogical(POINT{dev.x + move, dev.y});
  }

  Region clip = dc.Clip();
  RECT rectS{};
  if (rect) rectS = dc.RectToSurface(*rect);
  if (rect && (options & ETO_OPAQUE)) FillSurfaceRect(dc, rectS, DcPixel(dc, dc.state.bkColor));
  // Narrows this call's own Region, after the opaque fill, so the clipping lasts for this run and
  // limits its background, glyphs and reported area.
  if (rect && (options & ETO_CLIPPED)) clip.Intersect(rectS);
  const RECT cellBox{p.x, top, p.x + width, top + tm.tmHeight};
  if (dc.state.bkMode == OPAQUE && len > 0) {
    // The text's own background, within the clip the text has.
    const Pixel bk = DcPixel(dc, dc.state.bkColor);
    for (const RECT& c : clip.Rects()) {
      const RECT r = Region::IntersectRects(c, cellBox);
      if (Region::RectEmpty(r)) continue;
      for (int yy = r.top; yy < r.bottom; ++yy) std::fill(s->Row(yy) + r.left, s->Row(yy) + r.right, bk);
    }
  }
  // Decided once for the run, because the glyph fetched and the way it is drawn must agree.
  const bool mono = s->IsMono() || DcFontNoAntialias(dc);
  const Pixel color = DcPixel(dc, dc.state.textColor);
  const int baseline = top + tm.tmAscent;
  int pen = p.x;
  // Glyphs may reach outside their cells, as slanted letters often do, so the box starts as the
  // cell area and grows with each bitmap.
  RECT inkBox = cellBox;
  for (int i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const Glyph& g = font->GetGlyph(c, mono);
    DrawGlyph(s, g, pen, baseline, color, clip, mono);
    if (g.width > 0) {
      inkBox.left = std::min<LONG>(inkBox.left, pen + g.left);
      inkBox.top = std::min<LONG>(inkBox.top, baseline - g.top);
      inkBox.right = std::max<LONG>(inkBox.right, pen + g.left + g.width);
      inkBox.bottom = std::max<LONG>(inkBox.bottom, baseline - g.top + g.height);
    }
    pen += dx ? dx[i] : g.advance;
  }
  RECT changed{};
  for (const RECT& c : clip.Rects()) {
    const RECT r = Region::IntersectRects(c, inkBox);
    if (Region::RectEmpty(r)) continue;
    // The first visible piece is taken as it is; merging it with the empty starting rectangle
    // would stretch the area to the surface's origin.
    if (Region::RectEmpty(changed))
      changed = r;
    else
      changed = RECT{std::min(changed.left, r.left), std::min(changed.top, r.top), std::max(changed.right, r.right),
                     std::max(changed.bottom, r.bottom)};
  }
  dc.Changed(changed);
  return true;
}

}  // namespace platform

using platform::DeviceContext;
using platform::FindDC;

// No face is looked up here. The object just keeps the request, so a handle comes back even when
// the family turns out not to be installed, and the calls that need the font fail later.
HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return 0;
  // Turned text is not drawn; the game never asks for it.
  if (lf->lfEscapement != 0 || lf->lfOrientation != 0)
    platform::Unsupported("CreateFont escapement", lf->lfEscapement ? lf->lfEscapement : lf->lfOrientation);
  // Nor are underlined or struck-out faces: rather no font than a plain one passed off as such.
  if (lf->lfUnderline || lf->lfStrikeOut) {
    platform::Unsupported(lf->lfUnderline ? "CreateFont underline" : "CreateFont strike-out",
                          lf->lfUnderline ? lf->lfUnderline : lf->lfStrikeOut);
    return 0;
  }
  auto f = std::make_shared<platform::FontObject>();
  f->request = *lf;
  // A caller may have filled all 32 bytes of the name; the last one is given up so that it can be
  // read as a string.
  f->request.lfFaceName[LF_FACESIZE - 1] = '\0';
  return platform::AddGdiObject(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing, since a plain cast to BYTE would turn 256 into "off".
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null face leaves the name empty, as LOGFONT initialises it; a longer name is cut to 31
  // characters.
  if (face) std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
  return CreateFontIndirect(&lf);
}

// On failure the caller's structure is left untouched.
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* out) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !out) return FALSE;
  auto font = platform::DcFont(*dc);
  if (!font) return FALSE;
  *out = font->Metrics();
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int len, SIZE* out) {
  DeviceContext* dc = FindDC(hdc);
  // Null text is accepted with len 0 and measures as width 0 at the font's full height.
  if (!dc || !out || len < 0 || (!text && len > 0)) return FALSE;
  auto font = platform::DcFont(*dc);
  if (!font) return FALSE;
  *out = SIZE{platform::TextWidth(*font, text, len, nullptr), font->Metrics().tmHeight};
  return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, const char* text, int len, SIZE* out) {
  return GetTextExtentPoint32(hdc, text, len, out);
}

DWORD GetTextExtent(HDC hdc, const char* text, int len) {
  SIZE s;
  if (!GetTextExtentPoint32(hdc, text, len, &s)) return 0;
  // Each side keeps its low 16 bits: 50 wide and 16 high packs to 0x00100032. A failed measurement
  // returns 0.
  return MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy));
}

int GetTextFace(HDC hdc, int size, char* out) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  auto font = platform::DcFont(*dc);
  if (!font) return 0;
  const std::string& name = font->Family();
  // Without a buffer the answer counts the terminating zero, with one it does not. For "Liberation
  // Sans" that is 16, while a buffer of 8 receives "Liberat" and returns 7.
  if (!out) return static_cast<int>(name.size() + 1);
  if (size <= 0) return 0;
  std::snprintf(out, static_cast<std::size_t>(size), "%s", name.c_str());
  return static_cast<int>(std::strlen(out));
}

UINT SetTextAlign(HDC hdc, UINT align) {
  if (align & ~(TA_UPDATECP | TA_CENTER | TA_BASELINE)) platform::Unsupported("SetTextAlign", align);
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return GDI_ERROR;
  // Returns the previous alignment so the caller can restore it. As 0 is a valid alignment (left,
  // top), failure is told by GDI_ERROR.
  return std::exchange(dc->state.textAlign, align);
}

UINT GetTextAlign(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc->state.textAlign : GDI_ERROR;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int len) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || len < 0 || (!text && len > 0)) return FALSE;
  return platform::DrawTextRun(*dc, x, y, 0, nullptr, text, len, nullptr, dc->state.textAlign) ? TRUE : FALSE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT len, const int* dx) {
  if (options & ~(ETO_OPAQUE | ETO_CLIPPED)) platform::Unsupported("ExtTextOut options", options);
  DeviceContext* dc = FindDC(hdc);
  // DrawTextRun takes an int, so a length that would turn negative is refused. Null text with len
  // 0 passes: with ETO_OPAQUE that fills just the rectangle, though the DC still needs a usable
  // font.
  if (!dc || (!text && len > 0) || len > 0x7FFFFFFF) return FALSE;
  return platform::DrawTextRun(*dc, x, y, options, rect, text, static_cast<int>(len), dx, dc->state.textAlign)
             ? TRUE
             : FALSE;
}
