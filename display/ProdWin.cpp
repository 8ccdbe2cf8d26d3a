/*
 * Lays out the production table as lines of name, Soviet value and German value, flowing down
 * three groups of columns. ProdWinCells adds each shown value to a running total per side, so the
 * last line agrees with the lines above it. ProdWinRowCount fixes the height beforehand, and both
 * the grid and the window take their size from it. Side 0 is Soviet and side 1 German, as array
 * index and as column offset.
 */
#include "display/ProdWin.h"

#include <string>

#include "display/TableWin.h"
#include "model/ExitZones.h"
#include "model/ModelState.h"
#include "model/Production.h"

namespace {

// Where the next line of the production window goes: one row down, on to the next group of three
// columns at the table's end.
struct TLineCursor {
  // Row starts at 3 because row 0 holds the headings, row 1 the base production, and row 2 stays
  // blank.
  int Rows;
  int Row = 3;
  int ColBase = 0;
  void NextRow() {
    if (++Row >= Rows) {
      Row = 1;
      ColBase += 3;
    }
  }
  // Leaves a blank line between blocks, except at the top of a group, where it would waste a row.
  void SkipUnlessAtTop() {
    if (Row != 1) NextRow();
  }
};

bool ZoneHeldBy(int zone, int side) { return ExitZones[zone].Holder == side; }

bool OnSovietRailNet(const THexPos& h) { return (SupplyMap[h.Col][h.Row][SideSoviet] & SupplyRail) != 0; }

}  // namespace

int ProdWinRowCount() {
  int n = 0;
  for (int c = 1; c <= CityCount; ++c)
    if (CityTable[c].Value > 0) ++n;
  // 19 is the most lines needed besides the cities: base production, 7 resources, 6 fronts, the
  // total and 4 blank lines. The sum is divided by 3, rounded up, plus the heading row. With 20
  // cities, 41 / 3 + 1 gives 14 rows, whose 13 free rows in 3 groups hold exactly 39 lines.
  return (n + 19 + 2) / 3 + 1;
}

TCellGrid ProdWinCells() {
  TCellGrid g(ProdWinRowCount(), 9);
  for (int group = 0; group < 3; ++group) {
    g.Set(0, 3 * group, "Center");
    g.Set(0, 3 * group + 1, "Sov");
    g.Set(0, 3 * group + 2, "Ger");
  }
  int total[2] = {GetBaseProd(SideSoviet), GetBaseProd(SideGerman)};
  g.Set(1, 0, "Base Production");
  g.Set(1, 1, std::to_string(total[0]));
  g.Set(1, 2, std::to_string(total[1]));

  TLineCursor at{g.Rows};
  // A controlled place: its value in its controller's column, or "NRS" when cut off from supply.
  auto place = [&](const char* name, const THexPos& hex, int value, bool doubleForGerman) {
    g.Set(at.Row, at.ColBase, name);
    const int control = HexArray[hex.Col][hex.Row].Control;
    // With any other control value only the name is shown. A place marked "NRS" adds nothing to
    // the total.
    if (control == 0 || control == 1) {
      if (SupplyMap[hex.Col][hex.Row][control] == 0) {
        g.Set(at.Row, at.ColBase + 1 + control, "NRS");
      } else {
        // A resource worth 5 shows as 10 and counts as 10 in German hands; cities pass false and
        // keep their value.
        const int v = (doubleForGerman && control == SideGerman) ? 2 * value : value;
        g.Set(at.Row, at.ColBase + 1 + control, std::to_string(v));
        total[control] += v;
      }
    }
    at.NextRow();
  };
  for (int c = 1; c <= CityCount; ++c) {
    const auto& city = CityTable[c];
    // Cities in exit boxes get no line, though ProdWinRowCount counts them; that only leaves spare
    // room.
    if (city.Value <= 0 || HexArray[city.Hex.Col][city.Hex.Row].BaseTerrain == TerrainExitBox) continue;
    place(city.Name, city.Hex, city.Value, false);
  }
  at.SkipUnlessAtTop();
  for (int r = 0; r < 7; ++r) place(Resources[r].Name, Resources[r].Hex, Resources[r].Value, true);
  at.SkipUnlessAtTop();

  auto front = [&](const char* name, int sov, bool showSov, int ger, bool showGer) {
    g.Set(at.Row, at.ColBase, name);
    if (showSov) {
      g.Set(at.Row, at.ColBase + 1, std::to_string(sov));
      total[0] += sov;
    }
    if (showGer) {
      g.Set(at.Row, at.ColBase + 2, std::to_string(ger));
      total[1] += ger;
    }
    at.NextRow();
  };
  const bool caucasusGerman = ZoneHeldBy(12, SideGerman) || ZoneHeldBy(13, SideGerman);
  front("Caucasus Front", 10, !caucasusGerman, 20, caucasusGerman);
  const bool arcticRail = OnSovietRailNet(ExitZones[21].Inner);
  // The two shares hang on different zones, so both sides can draw from this front at once.
  front("Finnish Front", 2, !ZoneHeldBy(22, SideGerman) && arcticRail, 2, ZoneHeldBy(23, SideGerman));
  const bool arcticGerman = ZoneHeldBy(21, SideGerman);
  front("Arctic Front", 2, !arcticGerman && arcticRail, 2, arcticGerman);
  int urals = 0, balkan = 0, baltic = 0;
  // Penalties grow with each zone lost: three Urals zones in German hands cost the Soviets 6, two
  // Baltic zones in Soviet hands cost the Germans 12. At zero the line is left out.
  for (int z = 15; z <= 20; ++z) urals -= ZoneHeldBy(z, SideGerman) ? 2 : 0;
  for (int z = 6; z <= 10; ++z) balkan -= ZoneHeldBy(z, SideSoviet) ? 2 : 0;
  for (int z = 1; z <= 5; ++z) baltic -= ZoneHeldBy(z, SideSoviet) ? 6 : 0;
  if (urals) front("Urals Front", urals, true, 0, false);
  if (balkan) front("Balkan Front", 0, false, balkan, true);
  if (baltic) front("Baltic Front", 0, false, baltic, true);

  at.NextRow();
  g.Set(at.Row, at.ColBase, "Total");
  g.Set(at.Row, at.ColBase + 1, std::to_string(total[0]));
  g.Set(at.Row, at.ColBase + 2, std::to_string(total[1]));
  return g;
}

namespace {

class TProdWin : public TTableWin {
 public:
  explicit TProdWin(TWindow* parent)
      : TTableWin(parent, "Production Information", gCentered.ProdWinPos, ProdWinRowCount(),
                  {16, 4, 4, 16, 4, 4, 16, 4, 4}, TColor::LtRed) {
    Table->SetLineFlags(CellLineRight, -1, 2);
    Table->SetLineFlags(CellLineRight, -1, 5);
    // SetLineFlags replaces a cell's flags, so this last call leaves the heading cells with the
    // bottom line only.
    Table->SetLineFlags(CellLineBottom, 0, -1);
  }
  ~TProdWin() override;
  TCellGrid Cells() const override { return ProdWinCells(); }
};

TProdWin* ProdWin = nullptr;
TProdWin::~TProdWin() {
  // Keeps the pointer handed to ShowTableWin from outliving its window.
  if (ProdWin == this) ProdWin = nullptr;
}

}  // namespace

void ShowProdWin(TWindow* parent) { ShowTableWin(ProdWin, parent); }
