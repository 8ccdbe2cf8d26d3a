/*
 * Tabulates the local side's unit mix for the scenario's year and season beside the steps left to
 * adjust. ForcesWinCells reads the tables afresh at each call, so RefreshForcesWin need only
 * invalidate the window. Refreshing and closing do nothing while ForcesWin is null.
 */
#include "display/ForcesWin.h"

#include <string>

#include "display/TableWin.h"
#include "model/ModelState.h"
#include "model/Scenario.h"
#include "phases/Deployment.h"

namespace {

class TForcesWin : public TTableWin {
 public:
  explicit TForcesWin(TWindow* parent)
      : TTableWin(parent, ForcesWinTitle(), gCentered.ForcesWinPos, 7, {10, 6, 6, 6}, TColor::LtRed) {
    Table->SetLineFlags(CellLineBottom, 0, -1);
  }
  ~TForcesWin() override;
  TCellGrid Cells() const override { return ForcesWinCells(); }
};

TForcesWin* ForcesWin = nullptr;
TForcesWin::~TForcesWin() {
  if (ForcesWin == this) ForcesWin = nullptr;
}

}  // namespace

const char* ForcesWinTitle() { return LocalSide == SideGerman ? "German Initial Forces" : "Soviet Initial Forces"; }

TCellGrid ForcesWinCells() {
  TCellGrid g(7, 4);
  g.Set(0, 0, "Type");
  g.Set(0, 1, "Units");
  g.Set(0, 2, "CV");
  g.Set(0, 3, "Diff");
  const int side = LocalSide == SideGerman ? 1 : 0;
  // A year outside the table falls back to 1941, which keeps the index below in range.
  const int year = ScenYear < 1941 || ScenYear > 1944 ? 1941 : ScenYear;
  // Each year has four records, two seasons by two sides: 1943 with ScenSeason set and side 1
  // gives 2 * 4 + 2 + 1 = 11.
  const TUnitMixRec& m = UnitMixTable[(year - 1941) * 4 + (ScenSeason ? 2 : 0) + side];
  // The row of each class: satellite, then the unit types.
  static const int rows[7] = {5, 1, 4, 2, 3, 6, 5};
  // Row 5 occurs twice in the table without a clash, as satellites are filled for one side only
  // and shock and cavalry for the other.
  auto fill = [&](int cls) {
    const int r = rows[cls];
    g.Set(r, 0, SideAndTypeNames[2 + cls]);
    g.Set(r, 1, std::to_string(m.Count[cls]));
    g.Set(r, 2, std::to_string(m.Steps[cls]));
    g.Set(r, 3, std::to_string(SizesToAdjust[cls]));
  };
  fill(UnitHQ);
  fill(UnitArmor);
  fill(UnitMech);
  fill(UnitInfantry);
  if (side == SideGerman) {
    fill(UnitSatelliteClass);
  } else {
    fill(UnitShock);
    fill(UnitCavalry);
  }
  return g;
}

void ShowForcesWin(TWindow* parent) { ShowTableWin(ForcesWin, parent); }

void RefreshForcesWin() {
  if (ForcesWin && ForcesWin->HWindow) ForcesWin->Invalidate(true);
}

void CloseForcesWin() {
  if (ForcesWin) ForcesWin->CloseWindow();
}
