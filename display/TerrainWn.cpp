/*
 * Shows one hex enlarged in a popup of which at most one exists at a time. The background, hex,
 * hexsides, rails and crossings are composed once per hex into an off-screen bitmap by
 * BuildHexImage, which the constructor and SetHex call. Paint copies that bitmap and draws
 * control, supply, city and values over it straight from the model. Two flags guard the single
 * instance: one is set at construction, the other once the window is set up, and the destructor
 * clears both.
 */
#include "display/TerrainWn.h"

#include <cstring>

#include <cstdio>

#include "display/GameBitmaps.h"
#include "display/Layout.h"
#include "display/MainWindow.h"
#include "model/ExitZones.h"
#include "model/GameHost.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"
#include "platform/win/Styles.h"

namespace {

// Ternary raster operation: a white source pixel takes the brush colour, a black one leaves the
// destination as it was.
constexpr DWORD PaintWhereWhite = 0x00E20746;

// Geometry of one hexside in the off-screen picture. Mask keeps width and height in right and
// bottom, while the other rectangles are ordinary edges: for direction 1 the mask is 53 by 5 at
// (20, 1), but RailA spans x 45 to 49.
struct TSideMark {
  RECT Mask;  // place and size of the hexside mask: (x, y, width, height)
  RECT RailA, RailB, One, TwoFirst, TwoSecond;
};
// By direction 1 to 6; entry 0 is empty.
const TSideMark SideMarks[7] = {
    {},
    {{20, 1, 53, 5}, {45, 1, 49, 6}, {45, 1, 49, 6}, {45, 9, 48, 12}, {41, 9, 44, 12}, {50, 9, 53, 12}},
    {{69, 2, 23, 36}, {76, 19, 83, 21}, {77, 21, 84, 23}, {70, 23, 73, 26}, {69, 19, 72, 22}, {72, 25, 75, 28}},
    {{69, 39, 22, 36}, {77, 53, 84, 55}, {76, 55, 83, 57}, {71, 51, 74, 54}, {73, 47, 76, 50}, {70, 53, 73, 56}},
    {{21, 70, 51, 5}, {45, 70, 49, 75}, {45, 70, 50, 75}, {45, 64, 48, 67}, {41, 64, 44, 67}, {50, 64, 53, 67}},
    {{2, 39, 22, 36}, {9, 53, 16, 55}, {10, 55, 17, 57}, {19, 51, 22, 54}, {17, 47, 20, 50}, {20, 53, 23, 56}},
    {{0, 2, 24, 38}, {10, 19, 17, 21}, {9, 21, 16, 23}, {19, 23, 22, 26}, {21, 19, 24, 22}, {18, 25, 21, 28}},
};

void Fill(TDC& dc, const RECT& r, COLORREF color) {
  TBrush brush{TColor(color)};
  dc.FillRect(TRect(r.left, r.top, r.right, r.bottom), brush);
}

// Paints the brush where the mask is white.
void PaintMask(TDC& dc, TBitmap* mask, int x, int y, int w, int h, int sx, int sy, COLORREF color) {
  // A bitmap that failed to load only drops its mark from the picture.
  if (!mask) return;
  TMemoryDC maskDC(dc);
  maskDC.SelectObject(*mask);
  TBrush brush{TColor(color)};
  dc.SelectObject(brush);
  dc.BitBlt(x, y, w, h, maskDC, sx, sy, PaintWhereWhite);
  dc.RestoreBrush();
}

}  // namespace

std::string TerrainWnCaption(const THexPos& hex) {
  char text[48];
  const auto& h = HexArray[hex.Col][hex.Row];
  // The exit box test comes first, so such a hex shows its zone whatever its country.
  if (h.BaseTerrain & TerrainExitBox) {
    const int z = FindExitZoneIndex(hex);
    const char letter = static_cast<char>('A' + z - 1);
    // Zone 3 gives "C" and a space; zones 14 to 21 double their letter, so 14 gives "NN".
    std::snprintf(text, sizeof text, "Exit Zone %c%c", letter, (z >= 14 && z <= 21) ? letter : ' ');
  } else if (h.Country < 0 || h.Country >= CountryCount) {
    // A country outside the name table must not index it, so the plain word stands in; column 5,
    // row 12 reads "Terrain 0512".
    std::snprintf(text, sizeof text, "Terrain %02d%02d", hex.Col, hex.Row);
  } else {
    std::snprintf(text, sizeof text, "%s %02d%02d", CountryNames[h.Country], hex.Col, hex.Row);
  }
  return text;
}

TTerrainWn::TTerrainWn(TWindow* parent, const THexPos& hex) : TWindow(parent, ""), Hex(hex) {
  // A second instance would overwrite the shared flags, which the first one's destructor also
  // clears.
  if (TerrainWnExists) FatalError("terrdisp", 100, 0);
  TerrainWnExists = 1;
  PlaceChild(Attr, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, MapWinW + 10, 280, 155, 182);
  // Closing the window deletes the object, so nobody else may delete it afterwards.
  SetFlag(wfDeleteOnClose);
  FrameMask = LoadGameBitmap("TERRDISPMASK");
  HexMaskBmp = LoadGameBitmap("THEXMASK");
  for (int d = 1; d <= 6; ++d) {
    char name[16];
    std::snprintf(name, sizeof name, "HSMASK%d", d);
    HexSideMasks[d] = LoadGameBitmap(name);
  }
  RailSeaSym = LoadGameBitmap("RAILSEASYM");
  SovStar = SovStarBmp;
  GermSym = GermSymBmp;
  // The shared markers are borrowed when both are there. If either is missing, both are loaded
  // privately, and OwnMarkers tells the destructor to delete them.
  if (!SovStar || !GermSym) {
    OwnMarkers = true;
    SovStar = LoadGameBitmap("SOVSTAR");
    GermSym = LoadGameBitmap("GERMSYM");
  }
  TClientDC client(MainWn ? MainWn->HWindow : 0);
  Picture = new TBitmap(client, 96, 76);
  BuildHexImage();
}

TTerrainWn::~TTerrainWn() {
  TerrainWnOpen = 0;
  TerrainWnExists = 0;
  // Clears the global pointer only if it still means this window, so that it does not dangle after
  // a close.
  if (TerrainWn == this) TerrainWn = nullptr;
  delete FrameMask;
  delete Picture;
  delete HexMaskBmp;
  for (auto* m : HexSideMasks) delete m;
  delete RailSeaSym;
  if (OwnMarkers) {
    delete SovStar;
    delete GermSym;
  }
}

void TTerrainWn::SetupWindow() {
  TWindow::SetupWindow();
  TerrainWnOpen = 1;
  SetCaption(TerrainWnCaption(Hex).c_str());
}

void TTerrainWn::SetHex(const THexPos& hex) {
  // The same hex again is ignored, so a change in its terrain does not reach the picture this way.
  if (hex == Hex) return;
  Hex = hex;
  BuildHexImage();
  // Without a window handle only the picture is renewed; SetupWindow sets the caption from Hex
  // later.
  if (HWindow) {
    SetCaption(TerrainWnCaption(Hex).c_str());
    Invalidate(true);
  }
}

void TTerrainWn::BuildHexImage() {
  // Valid columns and rows start at 1. For others the old picture stays, and Paint refuses such a
  // hex by the same test.
  if (!Picture || Hex.Col < 1 || Hex.Col >= HexCols || Hex.Row < 1 || Hex.Row >= HexRows) return;
  const auto& h = HexArray[Hex.Col][Hex.Row];
  TClientDC client(MainWn ? MainWn->HWindow : 0);
  TMemoryDC pic(client);
  pic.SelectObject(*Picture);
  Fill(pic, {0, 0, 93, 76}, 0xC0C0C0);
  if (FrameMask) {
    TMemoryDC mask(client);
    mask.SelectObject(*FrameMask);
    pic.BitBlt(0, 0, 93, 76, mask, 0, 0, SRCAND);
  }
  PaintMask(pic, HexMaskBmp, 9, 7, 75, 62, 0, 0, GetTerrainColor(h.BaseTerrain));
  for (int d = 1; d <= 6; ++d) {
    const RECT& m = SideMarks[d].Mask;
    // The last two fields of the mask rectangle are passed as width and height.
    PaintMask(pic, HexSideMasks[d], m.left, m.top, m.right, m.bottom, 0, 0, GetTerrainColor(h.HexSide[d]));
  }
  // A second pass, after all six hexside masks, keeps the rails and crossings on top of the
  // terrain colours.
  for (int d = 1; d <= 6; ++d) {
    if (h.HexSide[d] & HexsideRail) {
      Fill(pic, SideMarks[d].RailA, 0x808080);
      Fill(pic, SideMarks[d].RailB, 0x808080);
    }
    // One crossing gets a single red mark, two get a pair of them; other counts draw nothing.
    const int crossed = HexsideCounts[Hex.Col][Hex.Row][d];
    if (crossed == 1) Fill(pic, SideMarks[d].One, 0x0000FF);
    if (crossed == 2) {
      Fill(pic, SideMarks[d].TwoFirst, 0x0000FF);
      Fill(pic, SideMarks[d].TwoSecond, 0x0000FF);
    }
  }
}

void TTerrainWn::Paint(TDC& dc, bool, TRect& rect) {
  if (Hex.Col < 1 || Hex.Col >= HexCols || Hex.Row < 1 || Hex.Row >= HexRows) return;
  const auto& h = HexArray[Hex.Col][Hex.Row];
  const int c = h.Control;
  Fill(dc, rect, 0xC0C0C0);
  Fill(dc, {20, 20, 131, 118}, 0xC0C0C0);
  if (Picture) {
    TMemoryDC pic(dc);
    pic.SelectObject(*Picture);
    dc.BitBlt(28, 31, 93, 76, pic, 0, 0, SRCCOPY);
  }
  SetBkMode(dc, TRANSPARENT);
  if (h.City > 0 && h.City <= CityCount) {
    // The city name is centred on x = 77; the old alignment is put back because the numbers below
    // share this DC.
    const UINT old = SetTextAlign(dc, TA_CENTER);
    TextOut(dc, 77, 130, CityTable[h.City].Name, static_cast<int>(std::strlen(CityTable[h.City].Name)));
    SetTextAlign(dc, old);
  }
  // Stays 0 when neither side controls the hex, so no supply symbol or network colour follows.
  std::uint8_t s = 0;
  if (c == 0 || c == 1) {
    s = SupplyMap[Hex.Col][Hex.Row][c];
    PaintMask(dc, c == 1 ? GermSym : SovStar, 25, 25, 16, 13, 0, 0, c == 1 ? 0x000000 : 0x0000FF);
    // Rail supply hides sea supply when both bits are set. One bitmap holds both symbols: rail at
    // its origin, sea from (13, 2).
    if (s & SupplyRail)
      PaintMask(dc, RailSeaSym, 113, 26, 7, 12, 0, 0, 0x000000);
    else if (s & SupplySea)
      PaintMask(dc, RailSeaSym, 113, 26, 10, 9, 13, 2, 0xC04000);
  }
  // Values take the controlling side's colour only when the hex has rail supply, else they are
  // white.
  const bool onNet = (c == 0 || c == 1) && (s & SupplyRail);
  const COLORREF valueColor = !onNet ? 0xFFFFFF : c == 1 ? 0x000000 : 0x0000FF;
  char text[16];
  if (h.Resource != 0) {
    // Side 1 gets double resources on the rail network: a resource of 3 shows as 6 there, and as 3
    // in the other cases. City values are not doubled.
    std::snprintf(text, sizeof text, "%d", onNet && c == 1 ? 2 * h.Resource : h.Resource);
    SetTextColor(dc, valueColor);
    TextOut(dc, 111, 100, text, static_cast<int>(std::strlen(text)));
  }
  if (h.City > 0 && h.City <= CityCount && CityTable[h.City].Value != 0) {
    std::snprintf(text, sizeof text, "%d", CityTable[h.City].Value);
    SetTextColor(dc, valueColor);
    TextOut(dc, 30, 100, text, static_cast<int>(std::strlen(text)));
  }
  SetTextColor(dc, 0);
}

void OpenTerrainWn(TWindow* parent, const THexPos& hex) {
  // An existing window is left alone, still showing its own hex; SetHex is the way to change that.
  if (TerrainWnOpen || TerrainWnExists) return;
  TerrainWn = new TTerrainWn(parent, hex);
  TerrainWn->Create();
}
