// DC state, objects and handles, DIBs and palettes.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Dc.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using gditest::Canvas;
using platform::Pixel;

TEST(DcTest, NewMemoryDcDefaults) {
  HDC dc = CreateCompatibleDC(0);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetTextColor(dc), 0x000000u);
  EXPECT_EQ(GetBkColor(dc), 0xFFFFFFu);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  BITMAP bm;
  // GetObject returns the number of bytes it filled in, so a full BITMAP must come back before its
  // fields are read.
  ASSERT_EQ(GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1) << "a 1 x 1 monochrome bitmap";
  // Hence a bitmap compatible with it is monochrome too, and one compatible with the screen is not.
  HBITMAP mono = CreateCompatibleBitmap(dc, 4, 4), colour = CreateCompatibleBitmap(0, 4, 4);
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  GetObject(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
  DeleteObject(mono);
  DeleteObject(colour);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc)) << "a stale handle";
  // With a dead handle there is no previous colour to return, so the call answers CLR_INVALID.
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
}

// Values the game never uses report themselves by name: debug builds stop, release builds fail the call.
TEST(DcTest, UnsupportedValuesNameTheCall) {
  // EXPECT_DEBUG_DEATH runs the statement in a child process in debug builds and expects it to die
  // with the given text. In release builds the statement runs in place, and the inner EXPECT_EQ
  // checks the failure value.
  Canvas c(4, 4);
  EXPECT_DEBUG_DEATH(EXPECT_EQ(CreatePen(2, 1, 0), 0u), "CreatePen style");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(SetBkMode(c.dc, 7), 0), "SetBkMode");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(SetStretchBltMode(c.dc, 9), 0), "SetStretchBltMode");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(CreateBitmap(2, 2, 1, 8, nullptr), 0u), "CreateBitmap");
  // The refused SetBkMode must leave the mode at its default.
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
}

// The system colour brushes, (HBRUSH)(COLOR_x + 1), are not built; one is reported and paints
// nothing, rather than pass for a stock object whose handle has the same value.
TEST(DcTest, SystemColourBrushesAreReportedNotTakenForOthers) {
  constexpr int kColorWindow = 5, kColorBtnFace = 15, kColorBtnHighlight = 20;
  // 0x808080 reads the same as a COLORREF and as a pixel, so the fill can be compared with Count
  // directly.
  Canvas c(4, 4, false, 0x808080);
  const RECT all{0, 0, 4, 4};
  for (int color : {kColorWindow, kColorBtnFace, kColorBtnHighlight}) {
    SCOPED_TRACE(color);
    // The brushes are the bare numbers 6, 16 and 21, not handles obtained from a create call.
    const HBRUSH brush = static_cast<HBRUSH>(color + 1);
    EXPECT_DEBUG_DEATH(EXPECT_EQ(FillRect(c.dc, &all, brush), 0), "COLOR_x");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(FrameRect(c.dc, &all, brush), 0), "COLOR_x");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(SelectObject(c.dc, brush), 0u), "SelectObject: system colour brush");
    EXPECT_EQ(c.Count(all, 0x808080), 16) << "nothing painted";
  }
  for (int stock : {WHITE_BRUSH, LTGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH}) {
    const HGDIOBJ h = GetStockObject(stock);
    EXPECT_GT(h, 31u) << "a stock handle is above every COLOR_x + 1";
    EXPECT_EQ(GetObjectType(h), static_cast<DWORD>(OBJ_BRUSH));
  }
}

TEST(DcTest, SaveAndRestoreDc) {
  Canvas c(4, 4);
  HPEN red = CreatePen(PS_SOLID, 1, 0x0000FF);
  // SaveDC returns the depth of the stack after the save, so the first one gives 1.
  const int level = SaveDC(c.dc);
  EXPECT_EQ(level, 1);
  SelectObject(c.dc, red);
  SetTextColor(c.dc, 0x123456);
  SetBkMode(c.dc, TRANSPARENT);
  // The clip is narrowed between the two saves, so it belongs to the second saved state and goes
  // away only with the return to level 1.
  IntersectClipRect(c.dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(c.dc), 2);
  SetTextColor(c.dc, 0x654321);
  // A negative argument counts back from the latest save, a positive one names a level. -1 undoes
  // only the change to 0x654321; level 1 then brings back the defaults.
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetTextColor(c.dc), 0x123456u);
  EXPECT_TRUE(RestoreDC(c.dc, level));
  EXPECT_EQ(GetTextColor(c.dc), 0u);
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  // With the clip still in force only pixel (0, 0) would turn white and the count would not reach
  // 16.
  PatBlt(c.dc, 0, 0, 4, 4, WHITENESS);
  EXPECT_EQ(c.Count(RECT{0, 0, 4, 4}, 0xFFFFFF), 16) << "the clip came back off";
  EXPECT_FALSE(RestoreDC(c.dc, 1)) << "nothing saved any more";
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BITMAP), c.bmp) << "the bitmap stays";
  // RestoreDC has already put the black pen back, so red is no longer selected when it is deleted.
  DeleteObject(red);
}

TEST(DcTest, ObjectsSelectAndDeleteSafely) {
  const std::size_t objectsBefore = platform::CountGdiObjects();  // what tests before this one keep
  HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
  HBITMAP bmp = CreateBitmap(3, 3, 1, 32, nullptr);
  // first keeps the DC's own 1 x 1 bitmap. Selecting it again below is what makes the DC let go of
  // bmp.
  HGDIOBJ first = SelectObject(a, bmp);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(SelectObject(b, bmp), 0u) << "a bitmap lives in one DC at a time";
  // Deleting a selected object: the DC keeps drawing on it until it lets go.
  HBRUSH brush = CreateSolidBrush(0x0000FF);
  SelectObject(a, brush);
  // DeleteObject succeeds on a selected object and retires the handle at once, while the object
  // itself lasts as long as the DC holds it. That is why PatBlt can still paint with this brush on
  // the deleted bitmap.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_TRUE(PatBlt(a, 0, 0, 3, 3, PATCOPY));
  EXPECT_EQ(GetPixel(a, 1, 1), 0x0000FFu);
  EXPECT_EQ(GetObjectType(bmp), 0u) << "the handle is gone";
  EXPECT_EQ(SelectObject(a, bmp), 0u);
  // The return value is the handle that was selected, even though that handle no longer names an
  // object.
  EXPECT_EQ(SelectObject(a, first), bmp);
  // Stock objects are never deleted.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
  EXPECT_EQ(GetStockObject(99), 0u);
  // A bitmap cannot go into a window's DC.
  auto screen = std::make_shared<platform::Surface>(4, 4);
  HDC wdc = platform::CreateSurfaceDC(screen, POINT{0, 0}, nullptr, nullptr);
  HBITMAP other = CreateBitmap(2, 2, 1, 32, nullptr);
  EXPECT_EQ(SelectObject(wdc, other), 0u);
  DeleteObject(other);
  DeleteDC(wdc);
  DeleteDC(a);
  DeleteDC(b);
  // Equality with the count at the start shows that the objects deleted while selected were really
  // released, not just hidden. Whatever the test creates has to be deleted before this line.
  EXPECT_EQ(platform::CountGdiObjects(), objectsBefore);
}

TEST(DcTest, FrameworkWrappersRestoreWhatTheySelected) {
  TMemoryDC dc;
  ASSERT_TRUE(dc.IsOK());
  TBitmap bmp(dc.GetHDC(), 5, 4);  // compatible with a new memory DC: monochrome
  EXPECT_EQ(bmp.Width(), 5);
  EXPECT_EQ(bmp.Height(), 4);
  {
    TPen pen(TColor::LtRed, 1);
    TBrush brush(TColor::Gray);
    dc.SelectObject(pen);
    dc.SelectObject(brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen.GetHandle());
    // The originals go back while pen and brush are still in scope, so the DC does not hold on to
    // objects whose wrappers are gone.
    dc.RestorePen();
    dc.RestoreBrush();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  }
  {
    TClientDC screen(0);  // no window system: a private surface
    ASSERT_TRUE(screen.IsOK());
    TMemoryDC mem(screen);
    // Made compatible with the screen, not with mem: mem still holds its monochrome bitmap here
    // and would yield another one.
    TBitmap colour(screen.GetHDC(), 6, 6);
    mem.SelectObject(colour);
    mem.PatBlt(0, 0, 6, 6, WHITENESS);
    EXPECT_EQ(mem.GetPixel(2, 2), TColor::White);
  }
  // The count covers the whole process, so it also relies on earlier tests having deleted their
  // DCs.
  EXPECT_EQ(platform::CountDCs(), 1u) << "only the outer memory DC is left";
}

// A 1-bit DIB whose table is white then black: index 0 shows white.
TEST(DcTest, OneBitDibBecomesMonoByItsColourTable) {
  BITMAPINFO info;
  info.bmiHeader.biWidth = 8;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biBitCount = 1;
  info.bmiColors[0] = RGBQUAD{255, 255, 255, 0};
  info.bmiColors[1] = RGBQUAD{0, 0, 0, 0};
  // Eight 1-bit pixels fill one byte, padded to four. 0xF0 is 11110000: index 1, black, for the
  // four left pixels of the bottom row. 0x81 is 10000001: black at both ends of the top row.
  const std::uint8_t bits[8] = {0xF0, 0, 0, 0, 0x81, 0, 0, 0};  // bottom row first
  HDC mem = CreateCompatibleDC(0);
  HBITMAP bmp = CreateDIBitmap(mem, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
  ASSERT_NE(bmp, 0u);
  auto s = platform::BitmapSurface(bmp);
  ASSERT_TRUE(s->IsMono());
  std::string top, bottom;
  // In a mono surface a nonzero pixel is white. The table has to decide this, because copying the
  // index bits straight across would swap black and white.
  for (int x = 0; x < 8; ++x) {
    top += s->Get(x, 0) ? 'w' : 'b';
    bottom += s->Get(x, 1) ? 'w' : 'b';
  }
  EXPECT_EQ(top, "bwwwwwwb");
  EXPECT_EQ(bottom, "bbbbwwww");
  DeleteObject(bmp);
  DeleteDC(mem);
}

TEST(DcTest, SetDiBitsByChunksEqualsOneCall) {
  // An 8-bit picture of 5 x 7 handed over in chunks of 3 rows, as the map picture is.
  BITMAPINFO info;
  info.bmiHeader.biWidth = 5;
  info.bmiHeader.biHeight = 7;
  info.bmiHeader.biBitCount = 8;
  info.bmiHeader.biClrUsed = 4;
  info.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
  info.bmiColors[1] = RGBQUAD{0, 0x80, 0xFF, 0};  // orange
  info.bmiColors[2] = RGBQUAD{0xC0, 0xC0, 0xC0, 0};
  info.bmiColors[3] = RGBQUAD{0xFF, 0, 0, 0};  // blue
  // Five one-byte pixels are padded to the next multiple of four.
  const std::size_t rowBytes = 8;
  std::vector<std::uint8_t> bits(rowBytes * 7);
  for (int r = 0; r < 7; ++r)
    for (int x = 0; x < 5; ++x) bits[static_cast<std::size_t>(r) * rowBytes + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((r + x) % 4);
  HBITMAP whole = CreateCompatibleBitmap(0, 5, 7), chunked = CreateCompatibleBitmap(0, 5, 7);
  EXPECT_EQ(SetDIBits(0, whole, 0, 7, bits.data(), &info, DIB_RGB_COLORS), 7);
  // The chunks start at rows 0, 3 and 6 and hold 3, 3 and 1 rows. start counts DIB rows from the
  // bottom, and the data pointer moves with it, since each call expects the first byte to belong
  // to row start.
  for (UINT start = 0; start < 7; start += 3) {
    const UINT n = std::min<UINT>(3, 7 - start);
    EXPECT_EQ(SetDIBits(0, chunked, start, n, bits.data() + start * rowBytes, &info, DIB_RGB_COLORS),
              static_cast<int>(n));
  }
  auto a = platform::BitmapSurface(whole), b = platform::BitmapSurface(chunked);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(a->Get(x, y), b->Get(x, y));
  EXPECT_EQ(a->Get(0, 6), 0x000000u) << "the first DIB row is the bottom one";
  EXPECT_EQ(a->Get(1, 6), 0xFF8000u);
  EXPECT_EQ(a->Get(0, 0), 0xC0C0C0u) << "row 6 of the DIB: (6 + 0) % 4 = 2";
  // Reading back gives the same colours.
  BITMAPINFO out;
  out.bmiHeader.biWidth = 5;
  out.bmiHeader.biHeight = 7;
  out.bmiHeader.biBitCount = 24;
  // Five pixels of three bytes make 15, padded to 16 a row.
  std::vector<std::uint8_t> rgb(16 * 7);
  EXPECT_EQ(GetDIBits(0, whole, 0, 7, rgb.data(), &out, DIB_RGB_COLORS), 7);
  // Byte 3 begins the second pixel of the bottom row, the orange one at (1, 6), read back as blue,
  // green, red.
  EXPECT_EQ(rgb[3 * 1 + 0], 0x00);
  EXPECT_EQ(rgb[3 * 1 + 1], 0x80);
  EXPECT_EQ(rgb[3 * 1 + 2], 0xFF);
  // Refusals.
  BITMAPINFO rle = info;
  rle.bmiHeader.biCompression = 1;
  EXPECT_EQ(SetDIBits(0, whole, 0, 7, bits.data(), &rle, DIB_RGB_COLORS), 0);
  // Rows run from 0 to 6, so a start of 7 leaves nothing to set.
  EXPECT_EQ(SetDIBits(0, whole, 7, 1, bits.data(), &info, DIB_RGB_COLORS), 0) << "past the last line";
  EXPECT_EQ(SetDIBits(0, 999, 0, 7, bits.data(), &info, DIB_RGB_COLORS), 0);
  DeleteObject(whole);
  DeleteObject(chunked);
}

TEST(DcTest, BmpPictureBecomesBitmap) {
  platform::BmpImage img;
  ASSERT_TRUE(img.Create(3, 2, 4));
  img.colors[5] = platform::BmpColor{0xFF, 0x00, 0x00, 0};  // blue
  // Both the picture and the surface count y from the top, so the pixel is found at the same (2,
  // 1) after the conversion.
  img.SetIndex(2, 1, 5);
  HBITMAP bmp = platform::CreateBitmapFromBmp(img);
  ASSERT_NE(bmp, 0u);
  EXPECT_EQ(platform::BitmapSurface(bmp)->Get(2, 1), 0x0000FFu);
  EXPECT_FALSE(platform::BitmapSurface(bmp)->IsMono());
  DeleteObject(bmp);
  TDib dib(img);
  EXPECT_EQ(dib.NumColors(), 16);
  EXPECT_EQ(dib.Width(), 3);
  TPalette pal(dib.GetColors(), dib.NumColors());
  PALETTEENTRY e;
  // The colour table starts with blue and PALETTEENTRY with red, so a palette built without
  // swapping them would show this entry as red.
  EXPECT_EQ(pal.GetPaletteEntries(5, 1, &e), 1u);
  EXPECT_EQ(e.peBlue, 0xFF);
}

TEST(DcTest, PalettesOnATrueColourScreen) {
  LOGPALETTE lp;
  lp.palNumEntries = 3;
  lp.palPalEntry[1] = PALETTEENTRY{0xFF, 0x80, 0x00, 0};
  HPALETTE pal = CreatePalette(&lp);
  ASSERT_NE(pal, 0u);
  Canvas c(2, 2);
  EXPECT_EQ(SelectPalette(c.dc, pal, FALSE), GetStockObject(DEFAULT_PALETTE));
  // A true-colour device has no hardware palette, so no entries are mapped and the result is 0.
  EXPECT_EQ(RealizePalette(c.dc), 0u);
  PALETTEENTRY sys[256];
  EXPECT_EQ(GetSystemPaletteEntries(c.dc, 0, 256, sys), 0u);
  EXPECT_EQ(GetDeviceCaps(c.dc, RASTERCAPS) & RC_PALETTE, 0);
  // Asking for zero entries returns how many the palette has.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
  // 0x0070F0 is red F0, green 70, blue 0, close to entry 1 with FF, 80, 0.
  EXPECT_EQ(GetNearestPaletteIndex(pal, 0x0070F0), 1u);
  // An 8-bit DIB by palette indices through the selected palette.
  BITMAPINFO info;
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biBitCount = 8;
  info.bmiHeader.biClrUsed = 1;
  const WORD index = 1;
  // With DIB_PAL_COLORS the table after the header holds 16-bit palette indices in place of
  // RGBQUADs, so the index is copied in as raw bytes. Pixel value 0 picks table slot 0, which
  // holds 1, and palette entry 1 is the orange expected below.
  std::memcpy(reinterpret_cast<std::uint8_t*>(&info) + sizeof info.bmiHeader, &index, sizeof index);
  const std::uint8_t px[4] = {0, 0, 0, 0};
  HBITMAP bmp = CreateCompatibleBitmap(0, 1, 1);
  EXPECT_EQ(SetDIBits(c.dc, bmp, 0, 1, px, &info, DIB_PAL_COLORS), 1);
  EXPECT_EQ(platform::BitmapSurface(bmp)->Get(0, 0), 0xFF8000u);
  // The default palette is selected again first, so that pal is free when it is deleted.
  SelectPalette(c.dc, GetStockObject(DEFAULT_PALETTE), FALSE);
  DeleteObject(bmp);
  DeleteObject(pal);
  lp.palNumEntries = 0;
  EXPECT_EQ(CreatePalette(&lp), 0u);
}

}  // namespace
