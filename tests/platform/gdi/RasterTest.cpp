// Blits: ROP3 results on pixel values, mono/colour conversion, stretch modes, clipping, ScrollDC.

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using gditest::Canvas;
using platform::Pixel;

// Runs blits, clipping, surface DCs and ScrollDC on tiny bitmaps and compares exact pixel values.
// A typical test fills a Canvas, sets colours, a brush or a stretch mode on its DC, makes one call
// and reads the pixels back. COLORREF and Pixel hold red and blue in opposite order, so a brush of
// 0x0080FF reads back as 0xFF8000. Tests share no canvases, but the cases of one table may reuse a
// DC, whose settings then last from case to case.
constexpr Pixel M = platform::kPixelMask;

// Textbook formulas for the codes, independent of how the engine evaluates an index.
TEST(RasterTest, Rop3CodesGiveTheirFormulas) {
  // A null f marks a code without a formula here; its expected value is worked out bit by bit from
  // the index instead. Formulas with ~ are masked with M, because inverting also sets the bits
  // above the 24 colour bits.
  struct Case {
    const char* what;
    DWORD rop;
    Pixel (*f)(Pixel p, Pixel s, Pixel d);
  } const cases[] = {
      {"SRCCOPY", SRCCOPY, [](Pixel, Pixel s, Pixel) { return s; }},
      {"SRCPAINT", SRCPAINT, [](Pixel, Pixel s, Pixel d) { return s | d; }},
      {"SRCAND", SRCAND, [](Pixel, Pixel s, Pixel d) { return s & d; }},
      {"SRCINVERT", SRCINVERT, [](Pixel, Pixel s, Pixel d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](Pixel, Pixel s, Pixel d) { return s & ~d & M; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](Pixel, Pixel s, Pixel) { return ~s & M; }},
      {"NOTSRCERASE", NOTSRCERASE, [](Pixel, Pixel s, Pixel d) { return ~(s | d) & M; }},
      {"MERGECOPY", MERGECOPY, [](Pixel p, Pixel s, Pixel) { return p & s; }},
      {"MERGEPAINT", MERGEPAINT, [](Pixel, Pixel s, Pixel d) { return (~s | d) & M; }},
      {"PATCOPY", PATCOPY, [](Pixel p, Pixel, Pixel) { return p; }},
      {"PATPAINT", PATPAINT, [](Pixel p, Pixel s, Pixel d) { return (p | ~s | d) & M; }},
      {"PATINVERT", PATINVERT, [](Pixel p, Pixel, Pixel d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](Pixel, Pixel, Pixel d) { return ~d & M; }},
      {"BLACKNESS", BLACKNESS, [](Pixel, Pixel, Pixel) { return Pixel{0}; }},
      {"WHITENESS", WHITENESS, [](Pixel, Pixel, Pixel) { return M; }},
      // The brush where the source is white, the destination where it is black.
      {"0xE20746 DSPDxax", 0x00E20746, [](Pixel p, Pixel s, Pixel d) { return ((p ^ d) & s) ^ d; }},
      {"0xB8074A PSDPxax", 0x00B8074A, [](Pixel p, Pixel s, Pixel d) { return ((d ^ p) & s) ^ p; }},
      {"0x960169 DPSxx", 0x00960169, [](Pixel p, Pixel s, Pixel d) { return d ^ p ^ s; }},
      {"0x1D0000 index only", 0x001D0000, nullptr},
  };
  // The pattern has both set and clear bits, and the sources and destinations include all black
  // and all white, so all eight combinations of pattern, source and destination bits occur.
  const Pixel pattern = 0xFF8000;
  const std::vector<Pixel> sources = {0x000000, 0xFFFFFF, 0x0F0F0F, 0x123456, 0xC0C0C0, 0xA5A5A5};
  const std::vector<Pixel> dests = {0xFFFFFF, 0x000000, 0x3C3C3C, 0x654321, 0x808080, 0x5A5A5A};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas src(6, 6), dst(6, 6);
    // A column holds one source value and a row one destination value, so a single 6 x 6 blit
    // tries all 36 pairs.
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        src.Set(x, y, sources[static_cast<std::size_t>(x)]);
        dst.Set(x, y, dests[static_cast<std::size_t>(y)]);
      }
    HBRUSH brush = CreateSolidBrush(platform::PixelToColor(pattern));
    HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 6, 6, src.dc, 0, 0, c.rop));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        // The destination value comes from the table, since the blit has already overwritten the
        // one in the canvas.
        const Pixel s = sources[static_cast<std::size_t>(x)], d = dests[static_cast<std::size_t>(y)];
        Pixel want;
        if (c.f) {
          want = c.f(pattern, s, d) & M;
        } else {
          // By the definition of the index: bit (p<<2 | s<<1 | d) of 0x1D gives the result bit.
          want = 0;
          // 0x1D has bits 0, 2, 3 and 4 set. With p = 1, s = 0, d = 0 the index is 4 and the
          // result bit is 1; with all three set the index is 7 and the result bit is 0.
          for (int b = 0; b < 24; ++b) {
            const unsigned i = ((pattern >> b) & 1) << 2 | ((s >> b) & 1) << 1 | ((d >> b) & 1);
            want |= ((0x1Du >> i) & 1u) << b;
          }
        }
        ASSERT_EQ(dst.At(x, y), want) << std::hex << "s=" << s << " d=" << d;
      }
    // The old brush goes back first, so that the new one is no longer selected when it is deleted.
    SelectObject(dst.dc, oldBrush);
    DeleteObject(brush);
  }
}

TEST(RasterTest, PatBltTakesNoSource) {
  Canvas c(8, 4, false, 0x000000);
  HBRUSH brush = CreateSolidBrush(0x0080FF);
  SelectObject(c.dc, brush);
  // Covers x 1 to 3 and y 1 to 2, six pixels; (4, 1) is the first one past the right edge.
  EXPECT_TRUE(PatBlt(c.dc, 1, 1, 3, 2, PATCOPY));
  EXPECT_EQ(c.Count(RECT{0, 0, 8, 4}, 0xFF8000), 6);
  EXPECT_EQ(c.At(1, 1), 0xFF8000u);
  EXPECT_EQ(c.At(4, 1), 0u);
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 8, 4, DSTINVERT));
  EXPECT_EQ(c.At(1, 1), 0x007FFFu);
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 8, 4, WHITENESS));
  EXPECT_EQ(c.Count(RECT{0, 0, 8, 4}, 0xFFFFFF), 32);
  // A code that needs a source is a caller's mistake: debug builds stop on it.
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(PatBlt(c.dc, 0, 0, 8, 4, SRCCOPY)), "PatBlt rop");
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST(RasterTest, MonoToColourUsesTheDestinationsTextAndBackground) {
  // Pixels 1 and 3 are white, the others black. In each case black must come out as the text
  // colour and white as the background, both with their bytes swapped into Pixel order: text
  // 0x0080FF gives 0xFF8000.
  Canvas mono(4, 1, true, 0x000000), dst(4, 1);
  mono.Set(1, 0, M);
  mono.Set(3, 0, M);
  struct Case {
    COLORREF text, bk;
    Pixel black, white;
  } const cases[] = {{0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},
                     {0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF},
                     {0x0080FF, 0xC0C0C0, 0xFF8000, 0xC0C0C0}};
  for (const Case& c : cases) {
    SetTextColor(dst.dc, c.text);
    SetBkColor(dst.dc, c.bk);
    SetTextColor(mono.dc, 0x00FF00);  // the source's colours play no part
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), c.black);
    EXPECT_EQ(dst.At(1, 0), c.white);
    EXPECT_EQ(dst.At(2, 0), c.black);
    EXPECT_EQ(dst.At(3, 0), c.white);
  }
}

TEST(RasterTest, ColourToMonoIsWhiteWhereTheSourceHasItsBackground) {
  // Only an exact match with the source DC's background turns white. Background 0x0080FF equals
  // pixel 0xFF8000, found at 0 and 2, hence "#.#."; 0x123456 matches nothing, so the whole row
  // turns black.
  Canvas src(4, 1), mono(4, 1, true);
  src.Set(0, 0, 0xFF8000);
  src.Set(1, 0, 0xC0C0C0);
  src.Set(2, 0, 0xFF8000);
  src.Set(3, 0, 0xFFFFFF);
  struct Case {
    COLORREF bk;
    const char* expect;
  } const cases[] = {{0x0080FF, "#.#."}, {0xC0C0C0, ".#.."}, {0xFFFFFF, "...#"}, {0x123456, "...."}};
  for (const Case& c : cases) {
    SetBkColor(src.dc, c.bk);
    SetBkColor(mono.dc, 0x000000);  // the destination's background plays no part
    ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.Picture(RECT{0, 0, 4, 1}, M), std::string(c.expect) + "\n") << std::hex << c.bk;
  }
}

// The map's way of redrawing one hex: keep the picture inside a mask, clear the inside of the view,
// OR the two. Outside the mask the view must stay as it was.
TEST(RasterTest, MaskedHexRedrawKeepsTheOutside) {
  // mask is white inside the hex and inv is its exact complement. Where both were white, picture
  // and view would be mixed; where both were black, the pixel would end up black.
  Canvas picture(6, 3), view(6, 3), tmp(6, 3), mask(6, 3, true, 0), inv(6, 3, true, 0xFFFFFF);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 3; ++y) {
      picture.Set(x, y, 0x00A000 + static_cast<Pixel>(x));
      view.Set(x, y, 0x400000 + static_cast<Pixel>(y));
    }
  for (int x = 2; x < 4; ++x) {
    mask.Set(x, 1, M);
    inv.Set(x, 1, 0);
  }
  // The colours are set on tmp and view because a mono source is converted with the destination's
  // colours. Black and white make the masks pure zeros and ones, so SRCAND either clears a pixel
  // or keeps it.
  SetTextColor(tmp.dc, 0);
  SetBkColor(tmp.dc, 0xFFFFFF);
  SetTextColor(view.dc, 0);
  SetBkColor(view.dc, 0xFFFFFF);
  BitBlt(tmp.dc, 0, 0, 6, 3, picture.dc, 0, 0, SRCCOPY);
  BitBlt(tmp.dc, 0, 0, 6, 3, mask.dc, 0, 0, SRCAND);
  // The inside of the view must be cleared before the OR. At (2, 1) the view's 0x400001 becomes 0
  // and then takes 0x00A002 from tmp; without this step the two would merge into 0x40A003.
  // Outside, tmp is black and the OR changes nothing.
  BitBlt(view.dc, 0, 0, 6, 3, inv.dc, 0, 0, SRCAND);
  BitBlt(view.dc, 0, 0, 6, 3, tmp.dc, 0, 0, SRCPAINT);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 3; ++y) {
      const bool inside = y == 1 && (x == 2 || x == 3);
      EXPECT_EQ(view.At(x, y), inside ? 0x00A000 + static_cast<Pixel>(x) : 0x400000 + static_cast<Pixel>(y))
          << x << "," << y;
    }
}

TEST(RasterTest, StretchModesAtHalfSize) {
  // 4 x 2 source: two 2 x 2 blocks, each with one odd pixel.
  Canvas src(4, 2), dst(2, 1);
  // The two values are bitwise complements, so in the second block AND gives 0 and OR gives
  // 0xFFFFFF, neither of which can be mistaken for a copied pixel.
  const Pixel a = 0xF0F0F0, b = 0x0F0F0F;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) src.Set(x, y, a);
  src.Set(1, 1, 0x000000);  // a black pixel in the first block
  src.Set(2, 0, b);         // the second block's first pixel differs
  struct Case {
    const char* what;
    int mode;
    Pixel first, second;
  } const cases[] = {
      {"BLACKONWHITE ANDs", BLACKONWHITE, 0x000000, a & b},
      {"WHITEONBLACK ORs", WHITEONBLACK, a, a | b},
      {"COLORONCOLOR keeps the first", COLORONCOLOR, a, b},
      {"HALFTONE as COLORONCOLOR", HALFTONE, a, b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mode is read from the destination DC. It stays set after the loop, which is why the last
    // case's HALFTONE is still found below.
    SetStretchBltMode(dst.dc, c.mode);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), c.first);
    EXPECT_EQ(dst.At(1, 0), c.second);
  }
  EXPECT_EQ(GetStretchBltMode(dst.dc), HALFTONE);
  Canvas fresh(1, 1);
  EXPECT_EQ(GetStretchBltMode(fresh.dc), BLACKONWHITE) << "the default";
}

TEST(RasterTest, StretchShrinksByOtherFactors) {
  // A third: each destination pixel combines three source pixels (and a 3 x 1 block of rows).
  Canvas src(6, 3, false, 0xFFFFFF), dst(2, 1);
  src.Set(2, 1, 0x00FF00);
  src.Set(3, 2, 0x0000FF);
  StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 6, 3, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), 0x00FF00u);
  EXPECT_EQ(dst.At(1, 0), 0x0000FFu);
  // This mode takes the top left pixel of each block, (0, 0) and (3, 0), both white, so the
  // coloured pixels vanish.
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 6, 3, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(dst.At(1, 0), 0xFFFFFFu);
}

TEST(RasterTest, BlackOnWhiteHalvingKeepsThinBlackLines) {
  // A one-pixel black grid line on odd columns survives halving, as the map's grid must.
  Canvas src(8, 8, false, 0xFFFFFF), dst(4, 4, false, 0x808080);
  // Source columns 2 and 3 make up destination column 1. AND lets the black of column 3 win, while
  // COLORONCOLOR reads column 2 and loses the line.
  for (int y = 0; y < 8; ++y) src.Set(3, y, 0);
  StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 8, 8, SRCCOPY);
  EXPECT_EQ(dst.Picture(RECT{0, 0, 4, 4}, 0), ".#..\n.#..\n.#..\n.#..\n");
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 8, 8, SRCCOPY);
  EXPECT_EQ(dst.Picture(RECT{0, 0, 4, 4}, 0), "....\n....\n....\n....\n") << "deleted scans lose it";
}

TEST(RasterTest, StretchEnlargesAndMirrors) {
  Canvas src(3, 1), dst(6, 2, false, 0x808080);
  src.Set(0, 0, 1);
  src.Set(1, 0, 2);
  src.Set(2, 0, 3);
  StretchBlt(dst.dc, 0, 0, 6, 2, src.dc, 0, 0, 3, 1, SRCCOPY);
  const Pixel doubled[6] = {1, 1, 2, 2, 3, 3};
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(dst.At(x, 0), doubled[x]) << x;
    EXPECT_EQ(dst.At(x, 1), doubled[x]) << x;
  }
  Canvas mirror(3, 1);
  // A negative width runs leftwards from the start column, which is itself painted: columns 2, 1
  // and 0 take source pixels 0, 1 and 2.
  StretchBlt(mirror.dc, 2, 0, -3, 1, src.dc, 0, 0, 3, 1, SRCCOPY);
  EXPECT_EQ(mirror.At(0, 0), 3u);
  EXPECT_EQ(mirror.At(1, 0), 2u);
  EXPECT_EQ(mirror.At(2, 0), 1u);
}

TEST(RasterTest, StretchFromMonoConvertsLikeBitBlt) {
  Canvas mono(4, 4, true, 0xFFFFFF), dst(2, 2);
  mono.Set(0, 0, 0);
  SetTextColor(dst.dc, 0x0000FF);
  SetBkColor(dst.dc, 0x00FF00);
  // The bits are combined first and coloured afterwards. The top left block has one black pixel,
  // so it becomes black and then the text colour. Coloured first, 0xFF0000 AND 0x00FF00 would give
  // 0.
  StretchBlt(dst.dc, 0, 0, 2, 2, mono.dc, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), 0xFF0000u) << "black ANDed in, then the text colour";
  EXPECT_EQ(dst.At(1, 1), 0x00FF00u);
}

TEST(RasterTest, BlitsClipToBothBitmaps) {
  struct Case {
    const char* what;
    // The painted count is the overlap of both bitmaps after shifting. With sx = -1 and a width of
    // 4, source columns 0 to 2 exist, so 3 columns by 4 rows give 12.
    int x, y, w, h, sx, sy;
    int painted;  // destination pixels that took the source
  } const cases[] = {
      {"inside", 1, 1, 3, 3, 0, 0, 9},
      {"off the destination's left and top", -2, -2, 4, 4, 0, 0, 4},
      {"off the destination's right and bottom", 6, 6, 4, 4, 0, 0, 4},
      {"source starts left of its bitmap", 0, 0, 4, 4, -1, 0, 12},
      {"source runs past its bitmap", 0, 0, 8, 8, 2, 2, 4},
      {"wholly off", 20, 20, 4, 4, 0, 0, 0},
      {"source wholly off", 0, 0, 4, 4, 40, 0, 0},
      {"zero size", 0, 0, 0, 4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas src(4, 4, false, 0xFF0000), dst(8, 8, false, 0x000000);
    // Success is expected even when clipping leaves nothing to paint. The source is filled with
    // COLORREF blue, 0xFF0000, and counted as the Pixel 0x0000FF.
    EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
    EXPECT_EQ(dst.Count(RECT{0, 0, 8, 8}, 0x0000FF), c.painted);
  }
}

TEST(RasterTest, ClipRegionsLimitDrawing) {
  Canvas c(10, 10, false, 0);
  HRGN rgn = CreateRectRgn(2, 2, 5, 5);
  EXPECT_EQ(SelectClipRgn(c.dc, rgn), SIMPLEREGION);
  DeleteObject(rgn);  // the DC keeps its own copy
  PatBlt(c.dc, 0, 0, 10, 10, WHITENESS);
  EXPECT_EQ(c.Count(RECT{0, 0, 10, 10}, M), 9);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{2, 2, 5, 5}));
  // Intersecting narrows the clip already set, the 3 x 3 square, to column 4 and rows 2 to 4.
  // Three of the nine white pixels turn black and six remain.
  EXPECT_EQ(IntersectClipRect(c.dc, 4, 0, 10, 10), SIMPLEREGION);
  PatBlt(c.dc, 0, 0, 10, 10, BLACKNESS);
  EXPECT_EQ(c.Count(RECT{0, 0, 10, 10}, M), 6) << "only column 4 of the square went black";
  // Selecting a null region removes the clip, so the exclusion that follows starts from the whole
  // bitmap and leaves only column 9.
  SelectClipRgn(c.dc, 0);
  EXPECT_EQ(ExcludeClipRect(c.dc, 0, 0, 9, 10), SIMPLEREGION);
  PatBlt(c.dc, 0, 0, 10, 10, WHITENESS);
  EXPECT_EQ(c.Count(RECT{9, 0, 10, 10}, M), 10);
  // The ten pixels of column 9 plus the six still white in the square.
  EXPECT_EQ(c.Count(RECT{0, 0, 10, 10}, M), 16);
}

// A DC over a surface, as the window system makes them: an origin, a visible region and a sink that
// hears what changed.
TEST(RasterTest, SurfaceDcDrawsAtItsOriginInsideItsRegionAndReports) {
  auto screen = std::make_shared<platform::Surface>(20, 20);
  platform::Region visible(RECT{5, 5, 15, 15});
  visible.Subtract(RECT{10, 5, 15, 10});  // another window covers the top right quarter
  std::vector<RECT> changed;
  // The sink holds a reference to changed, so the vector has to outlive the DC.
  HDC dc = platform::CreateSurfaceDC(screen, POINT{5, 5}, &visible, [&](const RECT& r) { changed.push_back(r); });
  ASSERT_NE(dc, 0u);
  // Starts at surface (0, 0) and runs past the far edges, so only the visible region limits what
  // turns white: 10 x 10 less the covered 5 x 5, or 75 pixels.
  PatBlt(dc, -5, -5, 30, 30, WHITENESS);
  int white = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool want = visible.Contains(x, y);
      white += screen->Get(x, y) == M;
      ASSERT_EQ(screen->Get(x, y) == M, want) << x << "," << y;
    }
  EXPECT_EQ(white, 75);
  // One call gives one report: the bounding box of what was drawn, which also takes in the covered
  // quarter.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], (RECT{5, 5, 15, 15}));
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box, (RECT{0, 0, 10, 10})) << "client coordinates";
  changed.clear();
  // Client (6, 0) is surface (11, 5), inside the part taken out of the region, so nothing is drawn
  // and the sink must stay silent.
  PatBlt(dc, 6, 0, 2, 2, BLACKNESS);  // wholly under the covering window
  EXPECT_TRUE(changed.empty());
  // The window moved: same DC, new place.
  EXPECT_TRUE(platform::SetSurfaceDCPlace(dc, POINT{0, 0}, nullptr));
  // Surface (0, 0) lay outside the old region; with the origin at 0 and a null region it can now
  // be drawn on.
  SetPixel(dc, 0, 0, 0x0000FF);
  EXPECT_EQ(screen->Get(0, 0), 0xFF0000u);
  DeleteDC(dc);
}

TEST(RasterTest, OverlappingBlitWithinOneBitmap) {
  Canvas c(6, 1, false, 0);
  for (int x = 0; x < 6; ++x) c.Set(x, 0, static_cast<Pixel>(x + 1));
  // Source and destination overlap by four pixels. A plain left-to-right copy would read pixels it
  // had just written and fill the row with 1.
  BitBlt(c.dc, 1, 0, 5, 1, c.dc, 0, 0, SRCCOPY);
  const Pixel want[6] = {1, 1, 2, 3, 4, 5};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(c.At(x, 0), want[x]) << x;
}

TEST(RasterTest, ScrollDcMovesPixelsAndNamesWhatToRepaint) {
  struct Case {
    const char* what;
    int dx, dy;
    RECT update;
  } const cases[] = {
      {"down", 0, 3, RECT{0, 0, 8, 3}},
      {"up", 0, -2, RECT{0, 6, 8, 8}},
      {"right", 4, 0, RECT{0, 0, 4, 8}},
      {"left", -1, 0, RECT{7, 0, 8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas cv(8, 8);
    // Each pixel gets its own value, y * 8 + x, so a moved pixel tells where it came from.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) cv.Set(x, y, static_cast<Pixel>(y * 8 + x));
    const RECT all{0, 0, 8, 8};
    // Only a handle for ScrollDC to fill: the empty region is replaced by the area to repaint.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    ASSERT_TRUE(ScrollDC(cv.dc, c.dx, c.dy, &all, &all, rgn, &box));
    EXPECT_EQ(box, c.update);
    RECT rbox;
    GetRgnBox(rgn, &rbox);
    EXPECT_EQ(rbox, c.update);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int sx = x - c.dx, sy = y - c.dy;
        // Only pixels whose source lay inside the bitmap are compared. Scrolled down by 3, (2, 5)
        // must hold 18, the value from (2, 2); the exposed rows 0 to 2 belong to the update area
        // and are not checked.
        if (sx >= 0 && sx < 8 && sy >= 0 && sy < 8) {
          ASSERT_EQ(cv.At(x, y), static_cast<Pixel>(sy * 8 + sx));
        }
      }
    DeleteObject(rgn);
  }
}

TEST(RasterTest, ScrollDcCopiesOnlyWhatItCanSee) {
  auto screen = std::make_shared<platform::Surface>(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) screen->Set(x, y, 0x111111);
  for (int y = 0; y < 4; ++y) screen->Set(2, y, 0xFF0000);  // red under a covering window
  screen->Set(2, 4, 0x0000FF);                              // blue just below it, in sight
  platform::Region visible(RECT{0, 0, 10, 10});
  visible.Subtract(RECT{0, 0, 4, 4});  // covered: the top left 4 x 4
  HDC dc = platform::CreateSurfaceDC(screen, POINT{0, 0}, &visible, nullptr);
  const RECT all{0, 0, 10, 10};
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // Everything visible moves down five rows. The surface also holds the pixels under the covering
  // window, so a copy that ignored the visible region would drag the red ones into view.
  ASSERT_TRUE(ScrollDC(dc, 0, 5, &all, &all, rgn, nullptr));
  // Rows 0..3 of the red column were covered: their pixels must not arrive at rows 5..8 ...
  for (int y = 5; y < 9; ++y) EXPECT_NE(screen->Get(2, y), 0xFF0000u) << y;
  // ... and those places must be repainted, as must the uncovered band at the top.
  EXPECT_TRUE(PtInRegion(rgn, 2, 6));
  EXPECT_TRUE(PtInRegion(rgn, 7, 2));
  // Its source (7, 2) was visible, so the pixel arrived by copying and needs no repaint.
  EXPECT_FALSE(PtInRegion(rgn, 7, 7));
  EXPECT_EQ(screen->Get(2, 9), 0x0000FFu) << "row 4 was visible and moved to row 9";
  DeleteObject(rgn);
  DeleteDC(dc);
}

}  // namespace
