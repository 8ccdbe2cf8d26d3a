/*
 * Composes small unit blocks from rectangles and lines, and keeps them in one off-screen sheet
 * with a fixed place per unit. InitUnitImages must come first: it makes the sheet and its DC,
 * assigns the places and loads the large bitmaps. After that RedrawUnitImageInSheet has MakeUnit
 * draw a unit at its place, while MakeUnit alone can draw on another DC. FreeUnitImages releases
 * the lot.
 */
#include "display/UnitImages.h"

#include "display/GameBitmaps.h"
#include "display/MainWindow.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "phases/Deployment.h"

const char* const UnitBitmapNames[UnitBitmapCount] = {
    "HQBM", "HQActBM", "InfBM", "ArmorBM", "MechBM", "CavBM", "ShockBM",
    "CoastalBM", "SeigeBM", "MtnBM", "ParaBM", "RusUnitBM", "GermUnitBM"};

std::int16_t InitUnitImages() {
  {
    TClientDC client(MainWn ? MainWn->HWindow : 0);
    auto* sheet = new TBitmap(client, UnitSheetW, UnitSheetH);
    if (!sheet->IsOK()) {
      delete sheet;
      return 1;
    }
    UnitSheet = sheet;
    UnitSheetDC = new TMemoryDC(client);
    UnitSheetDC->SelectObject(*UnitSheet);
  }
  for (int s = 0; s < 2; ++s) {
    // Each side has a band of four rows of 19 pixels, side 1 starting at y = 76.
    int x = 0, y = 76 * s;
    for (int u = 1; u < UnitsPerSide; ++u) {
      // Twenty blocks fill a row. Index 0 is skipped, leaving the first place blank; unit 45 of
      // side 0 lands at x = 70, y = 38.
      if (u % 20 == 0) {
        y += 19;
        x = 0;
      } else {
        x += 14;
      }
      Units[s][u].SheetX = static_cast<std::uint16_t>(x);
      Units[s][u].SheetY = static_cast<std::uint16_t>(y);
    }
  }
  for (int i = 0; i < UnitBitmapCount; ++i) {
    UnitBitmaps[i] = LoadGameBitmap(UnitBitmapNames[i]);
    // What was loaded before the failure stays allocated until FreeUnitImages is called.
    if (!UnitBitmaps[i]) return static_cast<std::int16_t>(2 + i);
  }
  return 0;
}

void FreeUnitImages() {
  // The sheet stands for the whole set: without it nothing else was created.
  if (!UnitSheet) return;
  // The DC goes first, because the sheet is still selected into it and could not be deleted.
  delete UnitSheetDC;
  delete UnitSheet;
  UnitSheetDC = nullptr;
  UnitSheet = nullptr;
  for (auto*& b : UnitBitmaps) {
    delete b;
    b = nullptr;
  }
}

namespace {

constexpr COLORREF Orange = 0x0080FF, LightGrey = 0xC0C0C0, Grey = 0x808080, White = 0xFFFFFF, Red = 0x0000FF,
                   Green = 0x008000, Yellow = 0x00FFFF, LightGreen = 0x80FF80, Brown = 0x004080, Black = 0;

// The outline is drawn with whatever pen the caller has selected.
void OutlinedRect(TDC& dc, int l, int t, int r, int b, COLORREF color) {
  TBrush brush{TColor(color)};
  dc.SelectObject(brush);
  dc.Rectangle(l, t, r, b);
  dc.RestoreBrush();
}

// With the null pen GDI paints one pixel less at the right and bottom, so a rectangle reaching x +
// 14 leaves the block's outline intact.
void PlainRect(TDC& dc, int l, int t, int r, int b, COLORREF color) {
  TBrush brush{TColor(color)};
  dc.SelectObject(brush);
  dc.SelectStockObject(NULL_PEN);
  dc.Rectangle(l, t, r, b);
  dc.RestorePen();
  dc.RestoreBrush();
}

void Fill(TDC& dc, int l, int t, int r, int b, COLORREF color) {
  TBrush brush{TColor(color)};
  dc.FillRect(TRect(l, t, r, b), brush);
}

// Sets known to false for a type without a colour, so the caller can tell that from black, which
// is also 0.
COLORREF TypeColor(const TUnitRec& u, bool& known) {
  known = true;
  switch (u.Type) {
    case UnitHQ: return u.HQActive ? Red : White;
    case UnitInfantry: return Green;
    case UnitArmor:
    case UnitMech: return Yellow;
    case UnitCavalry: return LightGreen;
    case UnitShock: return Brown;
    default: known = false; return 0;
  }
}

}  // namespace

void MakeUnit(const TUnitRec* unit, std::int16_t x, std::int16_t y, TDC& dc) {
  if (!unit) return;
  const TUnitRec& u = *unit;
  COLORREF back = Orange;
  // An elite unit gets the darker grey only once revealed; until then it looks like its side's
  // other units.
  if (u.Side != 0) back = ((u.Flags & UnitFlagElite) && u.Revealed) ? Grey : LightGrey;
  dc.SelectStockObject(BLACK_PEN);
  OutlinedRect(dc, x, y, x + 14, y + 19, back);
  // A hidden unit shows its side's colour and nothing more.
  if (!u.Revealed) {
    dc.RestorePen();
    return;
  }
  bool known = true;
  COLORREF bar = TypeColor(u, known);
  if (!known) {
    FatalError("MakeUnit", u.Type, u.Uid);
    bar = back;
  }
  OutlinedRect(dc, x, y, x + 14, y + 6, bar);
  // The right half of the bar is overpainted, so a mechanized unit reads half yellow, half green.
  if (u.Type == UnitMech) PlainRect(dc, x + 7, y + 1, x + 14, y + 6, Green);
  if (u.Type == UnitHQ && u.HQBlitz) PlainRect(dc, x + 7, y + 1, x + 14, y + 6, White);

  // The first matching case wins: a unit that has no movement left is white even if it is in
  // command.
  COLORREF pip = Black;
  if (u.MovePoints == 0 || u.AirStrike || u.Augmented || u.RailMoves > 0 || (StartLineMarks && u.StartCode > 88))
    pip = White;
  else if (u.InCommand)
    pip = Red;
  else if (u.HQDisrupted)
    pip = Grey;

  if (u.Type == UnitHQ) {
    // Left edges of the bars by step count: two steps give bars at x + 4 and x + 8, each 2 wide
    // and 6 high.
    static const int bars[4][3] = {{0, 0, 0}, {6, 0, 0}, {4, 8, 0}, {3, 6, 9}};
    if (u.Steps >= 1 && u.Steps <= 3)
      for (int i = 0; i < u.Steps; ++i) Fill(dc, x + bars[u.Steps][i], y + 10, x + bars[u.Steps][i] + 2, y + 16, pip);
  } else {
    // Corners A, B, C, D, E of the pip pattern.
    static const int px[5] = {4, 6, 8, 4, 8}, py[5] = {10, 10, 10, 14, 14};
    // Indexes into the corners by step count: three steps use B, D and E, one square above two.
    // Other counts draw none.
    static const int patterns[5][4] = {{}, {1}, {0, 4}, {1, 3, 4}, {0, 2, 3, 4}};
    static const int counts[5] = {0, 1, 2, 3, 4};
    if (u.Steps >= 1 && u.Steps <= 4)
      for (int i = 0; i < counts[u.Steps]; ++i) {
        const int k = patterns[u.Steps][i];
        Fill(dc, x + px[k], y + py[k], x + px[k] + 2, y + py[k] + 2, pip);
      }
  }
  if (u.Flags & UnitFlagSupreme) {
    // LineTo leaves out its end point, so the two lines make a dash 4 pixels wide and 2 high.
    dc.MoveTo(x + 5, y + 2);
    dc.LineTo(x + 9, y + 2);
    dc.MoveTo(x + 5, y + 3);
    dc.LineTo(x + 9, y + 3);
  }
  // An unsupplied unit has a vertical stroke at the left of its bar.
  if (!u.Supplied) {
    dc.MoveTo(x + 3, y + 1);
    dc.LineTo(x + 3, y + 6);
  }
  dc.RestorePen();
}

void RedrawUnitImageInSheet(const TUnitRec* unit) {
  // Does nothing before the sheet exists; the unit's place in it must already be assigned.
  if (!unit || !UnitSheetDC) return;
  MakeUnit(unit, static_cast<std::int16_t>(unit->SheetX), static_cast<std::int16_t>(unit->SheetY), *UnitSheetDC);
}
