/*
 * Builds the sea zone table by going from zone to port to the control of the port's hex. The
 * window asks for the cells again at each paint, so a port that changes hands shows at the next
 * repaint.
 */
#include "display/SeaCtrlWin.h"

#include "display/TableWin.h"
#include "model/ModelState.h"
#include "model/SeaZones.h"

TCellGrid SeaCtrlWinCells() {
  // One heading row and rows 1 to 7, so zone z sits in row z.
  TCellGrid g(8, 3);
  g.Set(0, 0, "Sea Zone");
  g.Set(0, 1, "Controlling Port");
  g.Set(0, 2, "Controlled By");
  for (int z = 1; z <= SeaZoneCount; ++z) {
    const int port = SeaZonePorts[z][1];
    g.Set(z, 0, SeaZoneNames[z]);
    // Without a valid port the zone keeps its name and two blank cells.
    if (port < 1 || port > CityCount) continue;
    const auto& city = CityTable[port];
    g.Set(z, 1, city.Name);
    const int control = HexArray[city.Hex.Col][city.Hex.Row].Control;
    if (control == 0 || control == 1) g.Set(z, 2, SideAndTypeNames[control]);
  }
  return g;
}

namespace {

class TSeaCtrlWin : public TTableWin {
 public:
  explicit TSeaCtrlWin(TWindow* parent)
      : TTableWin(parent, "Sea Zone Control", gCentered.SeaCtrlWinPos, 8, {18, 16, 14}, TColor::LtRed) {
    Table->SetLineFlags(CellLineBottom, 0, -1);
  }
  ~TSeaCtrlWin() override;
  TCellGrid Cells() const override { return SeaCtrlWinCells(); }
};

TSeaCtrlWin* SeaCtrlWin = nullptr;
TSeaCtrlWin::~TSeaCtrlWin() {
  if (SeaCtrlWin == this) SeaCtrlWin = nullptr;
}

}  // namespace

void ShowSeaCtrlWin(TWindow* parent) { ShowTableWin(SeaCtrlWin, parent); }
