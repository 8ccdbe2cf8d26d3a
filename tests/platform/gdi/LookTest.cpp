// Samples of shapes, masks and text written as screenshots to look at.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/gdi/Dc.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Font.h"
#include "platform/text/Text.h"
#include "tests/support/PngFile.h"
#include "tests/support/TestPaths.h"

namespace {

// Paints one 480 x 320 bitmap with boxes, an ellipse, text in several fonts, and masked and
// shrunken blits, then writes it as a PNG for a person to judge. All sections draw through one
// memory DC, so text colours, alignment, background mode and selected objects carry over into the
// next section unless they are put back. The checks cover only getting the bitmap's surface and
// writing the file: a picture that looks wrong still passes.
void Save(HBITMAP bmp, const char* name) {
  auto s = platform::BitmapSurface(bmp);
  ASSERT_TRUE(s);
  const auto path = mgtest::ArtifactDir("platform") / name;
  ASSERT_TRUE(mgtest::SavePng(path, s->Width(), s->Height(), s->Data(), s->Width())) << path;
}

TEST(LookTest, ShapesAndText) {
  TMemoryDC dc;
  TBitmap bmp(TClientDC(0).GetHDC(), 480, 320);
  dc.SelectObject(bmp);
  dc.FillRect(TRect(0, 0, 480, 320), TBrush(TColor(0x808080)));

  // A title bar: red boxes, the side colour in the middle, white and black system-font text.
  dc.FillRect(TRect(0, 0, 480, 40), TBrush(TColor(0x0000FF)));
  {
    TPen black(TColor::Black);
    TBrush orange(TColor(0x0080FF));
    dc.SelectObject(black);
    dc.SelectObject(orange);
    dc.Rectangle(120, 0, 360, 40);
    dc.RestorePen();
    dc.RestoreBrush();
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, 0xFFFFFF);
  TextOut(dc, 15, 12, "Moss Grove", 10);
  SetTextColor(dc, 0x000000);
  TextOut(dc, 126, 4, "Summer I 1941", 13);
  TextOut(dc, 126, 20, "Movement Phase", 14);
  // With TA_RIGHT the x given is the text's right edge: 354 leaves 6 pixels to the box's edge at
  // 360, matching the left texts at 126 in a box from 120.
  SetTextAlign(dc, TA_RIGHT);
  TextOut(dc, 354, 4, "Dry", 3);
  TextOut(dc, 354, 20, "Cmds: 3", 7);
  SetTextAlign(dc, TA_LEFT);

  // Unit blocks in both side colours with type bars and pips.
  const COLORREF sides[2] = {0x0080FF, 0xC0C0C0};
  const COLORREF bars[4] = {0x0000FF, 0x008000, 0x00FFFF, 0x80FF80};
  // Blocks start 24 apart and are 14 wide. As 4 is a multiple of 2, a bar colour always meets the
  // same side: block 5, at x = 140, gets sides[1] and bars[1].
  for (int i = 0; i < 8; ++i) {
    const int x = 20 + i * 24, y = 60;
    TBrush side(TColor(sides[i % 2]));
    TBrush bar(TColor(bars[i % 4]));
    dc.SelectObject(side);
    dc.Rectangle(x, y, x + 14, y + 19);
    dc.FillRect(TRect(x + 1, y + 1, x + 13, y + 6), bar);
    dc.RestoreBrush();
  }

  // An air-strike mark: blue ellipse, centred white text.
  {
    TBrush blue(TColor(0xC04000));
    dc.SelectObject(blue);
    dc.Ellipse(230, 55, 254, 79);
    dc.RestoreBrush();
    SetTextColor(dc, 0xFFFFFF);
    SetTextAlign(dc, TA_CENTER);
    TextOut(dc, 242, 59, "A2", 2);
    SetTextAlign(dc, TA_LEFT);
  }

  // A text table cell with its 3-D edges.
  {
    TPen frame(TColor::Black, 2, PS_INSIDEFRAME);
    TBrush face(TColor::LtGray);
    dc.SelectObject(frame);
    dc.SelectObject(face);
    dc.Rectangle(20, 100, 227, 150);
    dc.RestorePen();
    dc.RestoreBrush();
    dc.SelectStockObject(WHITE_PEN);
    dc.MoveTo(22, 102);
    dc.LineTo(224, 102);
    dc.MoveTo(22, 102);
    dc.LineTo(22, 148);
    dc.RestorePen();
    TFont times("Times New Roman", -13, 0, 0, 0, FW_NORMAL, VARIABLE_PITCH | FF_ROMAN);
    dc.SelectObject(times);
    SetTextColor(dc, 0x0000FF);
    RECT cell{22, 103, 225, 125};
    DrawText(dc, "Type   Units   CV   Diff", -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, 0x000000);
    RECT cell2{22, 125, 225, 147};
    DrawText(dc, "Infantry  12  36  +4", -1, &cell2, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.RestoreFont();
  }

  // Word-broken text in the dialog font and a terminal line.
  {
    TFont dlg("MS Sans Serif", -12);
    dc.SelectObject(dlg);
    SetTextColor(dc, 0x00FFFF);
    RECT r{250, 100, 460, 170};
    DrawText(dc, "Waiting for opponent to join. Press &Cancel to give up the wait.", -1, &r, DT_WORDBREAK);
    dc.RestoreFont();
    TFont mono(nullptr, 12, 0, 0, 0, FW_NORMAL, FIXED_PITCH | FF_MODERN, 0, 0, 0, OEM_CHARSET);
    dc.SelectObject(mono);
    // OPAQUE stays set to the end, so the "halved" label below gets a filled background too.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, 0x000000);
    SetTextColor(dc, 0xFFFFFF);
    RECT line{20, 170, 460, 184};
    ExtTextOut(dc, 20, 170, ETO_OPAQUE | ETO_CLIPPED, &line, "> MsgUnitMove 42 bytes ack ok \xE9\xFC\x80", 33, nullptr);
    dc.RestoreFont();
  }

  // Masks: a hex inside drawn through 0xE20746 with a terrain brush.
  {
    TBitmap mask(96, 66);  // monochrome
    TMemoryDC mdc;
    mdc.SelectObject(mask);
    mdc.PatBlt(0, 0, 96, 66, BLACKNESS);
    for (int y = 2; y < 64; ++y) {
      // k widens the row by one pixel on both sides every two rows: y = 2 gives k = 1, x 16 to 60,
      // and the widest row, y = 33, gives k = 16, x 1 to 75.
      const int k = y <= 33 ? y / 2 : (65 - y) / 2;
      mdc.PatBlt(17 - k, y, 45 + 2 * k - 2, 1, WHITENESS);
    }
    TBrush forest(TColor(0x008000));
    dc.SelectObject(forest);
    // A monochrome source takes the destination's text colour for black and its background for
    // white. Black and white here turn the mask into all-zero and all-one pixels, which the raster
    // code needs to choose cleanly between destination and brush.
    SetTextColor(dc, 0x000000);
    SetBkColor(dc, 0xFFFFFF);
    dc.BitBlt(20, 200, 77, 66, mdc, 0, 0, 0x00E20746);
    TBrush sea(TColor(0xFF8000));
    dc.SelectObject(sea);
    // This box overlaps the first hex's box; the mask's black corners leave the pixels already
    // there.
    dc.BitBlt(80, 232, 77, 66, mdc, 0, 0, 0x00E20746);
    dc.RestoreBrush();
    // Halved with BLACKONWHITE.
    dc.StretchBlt(200, 200, 80, 60, dc, 20, 200, 160, 120, SRCCOPY);
  }
  TextOut(dc, 300, 220, "halved", 6);
  Save(bmp, "gdi-shapes-and-text.png");
}

}  // namespace
