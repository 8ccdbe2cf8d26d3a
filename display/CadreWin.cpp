/*
 * Tabulates the local side's eliminated units by class, with the production value of each class.
 * CadreWinCells computes the whole grid from Units and LocalSide at each call and keeps nothing
 * between calls. The window class supplies caption, layout and cells to TTableWin, while the
 * CadreWin pointer tracks the open window.
 */
#include "display/CadreWin.h"

#include <string>

#include "display/TableWin.h"
#include "model/ModelState.h"
#include "model/Production.h"

const char* CadreWinTitle() { return LocalSide == SideGerman ? "German Cadres" : "Soviet Cadres"; }

TCellGrid CadreWinCells() {
  TCellGrid g(7, 3);
  g.Set(0, 0, "Type");
  g.Set(0, 1, "Num");
  g.Set(0, 2, "Cost");
  int counts[UnitClassCount] = {};
  const int side = LocalSide;
  for (int u = 1; u < UnitsPerSide; ++u) {
    const auto& unit = Units[side][u];
    if (unit.Status != StatusEliminated) continue;
    // The flag is tested before Type, so a satellite unit counts in its own class only and not in
    // the infantry row as well.
    if (unit.Flags & UnitFlagSatellite)
      ++counts[UnitSatelliteClass];
    else if (unit.Type <= UnitTypeMax)
      ++counts[unit.Type];
  }
  auto row = [&](int r, int cls, std::uint16_t type, std::uint16_t flags) {
    g.Set(r, 0, SideAndTypeNames[2 + cls]);
    g.Set(r, 1, std::to_string(counts[cls]));
    g.Set(r, 2, std::to_string(GetProdVal(side, type, flags, true)));
  };
  row(1, UnitHQ, UnitHQ, 0);
  row(2, UnitArmor, UnitArmor, 0);
  row(3, UnitMech, UnitMech, 0);
  row(4, UnitInfantry, UnitInfantry, 0);
  // The grid has seven rows for either side, so the last one stays blank in the German table.
  if (side == SideGerman) {
    row(5, UnitSatelliteClass, UnitInfantry, UnitFlagSatellite);
  } else {
    row(5, UnitShock, UnitShock, 0);
    row(6, UnitCavalry, UnitCavalry, 0);
  }
  return g;
}

namespace {

class TCadreWin : public TTableWin {
 public:
  explicit TCadreWin(TWindow* parent)
      : TTableWin(parent, CadreWinTitle(), gCentered.CadreWinPos, 7, {10, 6, 6}, TColor::LtRed) {
    Table->SetLineFlags(CellLineBottom, 0, -1);
  }
  ~TCadreWin() override;
  TCellGrid Cells() const override { return CadreWinCells(); }
  // The title follows the side in view, as the rows do (in Solitaire the view changes sides).
  void Paint(TDC& dc, bool erase, TRect& rect) override {
    if (Title != CadreWinTitle()) SetCaption(CadreWinTitle());
    TTableWin::Paint(dc, erase, rect);
  }
};

TCadreWin* CadreWin = nullptr;
// The test keeps the end of one window from clearing a pointer that already refers to another.
TCadreWin::~TCadreWin() {
  if (CadreWin == this) CadreWin = nullptr;
}

}  // namespace

void ShowCadreWin(TWindow* parent) { ShowTableWin(CadreWin, parent); }
