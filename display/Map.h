#pragma once
// The game's map window: the map display drawing hex frames, control markers, units and air-strike
// marks, handing left clicks to the phase window (or to the terrain window while it is open), and
// keeping the zoom's check marks in step.

#include <memory>

#include "display/MapDisp.h"

struct TUnitRec;

class TMap : public TMapDisp {
 public:
  TMap(TWindow* parent, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, TGameMap* map, int zoom);
  void ToggleZoom() override;
  void DrawHexLabels() override;
  void DrawMapObjects() override;
  void MapLButtonDown(TPoint& point) override;
  void MapLButtonDblClk(TPoint& point) override;
  void CleanupWindow() override;

 private:
  // Made at the first drawing and kept: a hex redrawn at every step of a move makes none of them.
  struct TTools {
    TMemoryDC MarkerDC, SymDC;
    TBrush Red{TColor(0x0000FF)}, Black{TColor(0x000000)}, Soviet, German;
    explicit TTools(HDC compatible);
  };
  std::unique_ptr<TTools> Tools;
};

struct TMapWindowState {
  TMap* MapWn = nullptr;
};
inline TMapWindowState gMapWindow;
inline auto& MapWn = gMapWindow.MapWn;

// Paints the unit straight onto the screen at its hex when the hex is in view; the view bitmap keeps
// what it had, so the next repaint of the hex takes the picture away again.
void DrawUnitOnMap(TMapDisp* map, const TUnitRec* unit);
