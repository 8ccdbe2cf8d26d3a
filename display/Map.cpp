/*
 * Draws the game's state over the terrain that the base display has already put into the view
 * bitmap, and passes clicks on. The base sets DrawRange and calls DrawMapObjects, which reads the
 * global hex, stack and unit tables for those hexes and paints into ViewDC; the base then brings
 * the result to the screen. DrawUnitOnMap skips the view and paints on the window itself. The
 * drawing tools are made at the first drawing and dropped in CleanupWindow, before the base
 * deletes the DC they were made from.
 */
#include "display/Map.h"

#include <cstdio>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/GameBitmaps.h"
#include "display/MainWindow.h"
#include "display/TerrainWn.h"
#include "display/UnitImages.h"
#include "model/ModelState.h"
#include "phases/MapMarks.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"

namespace {

constexpr COLORREF SovietColor = 0x0080FF, GermanColor = 0xC0C0C0, AirStrikeBlue = 0xC04000;
constexpr DWORD PaintWhereWhite = 0x00E20746;  // the brush where the source is white, else the map

// Unit ids start at 1, so 0 and ids past the table give null, which the drawing loop skips.
const TUnitRec* UnitOf(int side, int id) {
  if (id < 1 || id >= UnitsPerSide) return nullptr;
  return &Units[side][id];
}

}  // namespace

TMap::TMap(TWindow* parent, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, TGameMap* map, int zoom)
    : TMapDisp(parent, x, y, w, h, map, zoom) {}

void TMap::ToggleZoom() {
  // The base changes Zoom and redraws first; the two check marks below read the new value.
  TMapDisp::ToggleZoom();
  SetMenuCheck(CM_TACMAP, Zoom == ZoomTac);
  SetMenuCheck(CM_OPMAP, Zoom == ZoomOp);
}

void TMap::DrawHexLabels() {}

TMap::TTools::TTools(HDC compatible)
    : MarkerDC(compatible), SymDC(compatible), Soviet{TColor(SovietColor)}, German{TColor(GermanColor)} {}

void TMap::CleanupWindow() {
  Tools.reset();
  TMapDisp::CleanupWindow();
}

void TMap::DrawMapObjects() {
  if (!ViewDC) return;
  TDC& view = *ViewDC;
  const bool tac = Zoom == ZoomTac;
  if (!Tools) Tools = std::make_unique<TTools>(view.GetHDC());
  TMemoryDC& markerDC = Tools->MarkerDC;
  TMemoryDC& symDC = Tools->SymDC;
  TBrush &red = Tools->Red, &black = Tools->Black, &soviet = Tools->Soviet, &german = Tools->German;
  // Only held while drawing, so the bitmap is free for any other DC in between.
  struct TSelected {
    TMemoryDC& Dc;
    ~TSelected() { Dc.RestoreBitmap(); }
  } symSelected{symDC};
  if (!tac && OpUnitSym) symDC.SelectObject(*OpUnitSym);

  for (int c = DrawRange.FirstCol; c <= DrawRange.LastCol; ++c) {
    // Even columns lie half a hex lower than odd ones, so the range keeps a first and last row for
    // each kind.
    const bool even = (c & 1) == 0;
    const int firstRow = even ? DrawRange.FirstRowEven : DrawRange.FirstRowOdd;
    const int lastRow = even ? DrawRange.LastRowEven : DrawRange.LastRowOdd;
    for (int r = firstRow; r <= lastRow; ++r) {
      // RedrawHex sets the range without clamping it, so the table bounds are tested here before
      // an array is read.
      if (c < 1 || c >= HexCols || r < 1 || r >= HexRows) continue;
      TPoint p;
      HexToViewPixel({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)}, p);
      // a) The frame a phase set.
      if (const HBRUSH frame = HexFrameColor[c][r]) {
        const RECT rect = tac ? RECT{p.x + 16, p.y + 10, p.x + 62, p.y + 57} : RECT{p.x + 8, p.y + 6, p.x + 31, p.y + 28};
        FrameRect(view, &rect, frame);
      }
      const auto& hex = HexArray[c][r];
      // b) Who controls the hex.
      if (ShowOwnership && (hex.Control == 0 || hex.Control == 1)) {
        TBitmap* marker = hex.Control == 1 ? GermSymBmp : SovStarBmp;
        if (marker) {
          // A bitmap can be in one DC at a time, so the marker is let go again after the copy.
          markerDC.SelectObject(*marker);
          view.SelectObject(hex.Control == 1 ? black : red);
          const int x = tac ? p.x + 30 : p.x + 11, y = tac ? p.y + 25 : p.y + 9;
          view.BitBlt(x, y, 16, 13, markerDC, 0, 0, PaintWhereWhite);
          view.RestoreBrush();
          markerDC.RestoreBitmap();
        }
      }
      // c) The units, Soviet first: each side's first list, then its overstacked list.
      if (hex.Occupied) {
        const auto& stack = HexStacks[c][r];
        for (int s = 0; s < 2; ++s) {
          view.SelectObject(s == 0 ? soviet : german);
          auto draw = [&](const TUnitRec* u) {
            if (!u) return;
            if (tac) {
              if (UnitSheetDC) view.BitBlt(p.x + u->TacOfs.x, p.y + u->TacOfs.y, UnitBlockW, UnitBlockH, *UnitSheetDC,
                                           u->SheetX, u->SheetY, SRCCOPY);
              return;
            }
            const int ox = p.x + u->OpOfs.x, oy = p.y + u->OpOfs.y;
            view.Rectangle(ox, oy, ox + 7, oy + 9);
            if (u->Revealed && OpUnitSym) {
              // Symbols stand 3 pixels apart down the sheet, starting at 2: type 4 is taken from 3
              // * 4 + 2 = 14, while an active HQ uses the one at 2 whatever its type.
              const int m = u->HQActive ? 2 : 3 * u->Type + 2;
              view.BitBlt(ox + 1, oy + 1, 5, 3, symDC, 2, m, SRCCOPY);
            }
          };
          for (int i = 0; i < stack.Count[s] && i < StackListMax; ++i) draw(UnitOf(s, stack.Ids[s][i]));
          // A side's overstacked units are kept in the other side's list: with Count[0] = 3 and
          // OverCount[0] = 2 the Soviet units are Ids[0][0..2], then Ids[1][0..1].
          for (int i = 0; i < stack.OverCount[s] && i < StackListMax; ++i) draw(UnitOf(s, stack.Ids[1 - s][i]));
          view.RestoreBrush();
        }
      }
      // d) The air strike allocated to a battle here.
      if (tac && AirStrikeMarks[c][r]) {
        TEXTMETRIC tm{};
        GetTextMetrics(TClientDC(HWindow), &tm);
        const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
        TBrush blue{TColor(AirStrikeBlue)};
        view.SelectObject(blue);
        view.Ellipse(p.x + 26, p.y + 20, p.x + 50, p.y + 44);
        view.RestoreBrush();
        char text[8];
        std::snprintf(text, sizeof text, "A%d", AirStrikeMarks[c][r]);
        const COLORREF old = SetTextColor(view, 0xFFFFFF);
        SetTextAlign(view, TA_CENTER);
        TextOut(view, p.x + 38, p.y + 32 - lineHeight / 2, text, 2);
        SetTextColor(view, old);
      }
    }
  }
}

void TMap::MapLButtonDown(TPoint& point) {
  if (!TerrainWnOpen) {
    // Posted, not sent, so the phase handles the click after this handler has returned. It gets
    // client pixels, not a hex.
    if (const HWND phase = GetMsgHandlerWindow())
      ::PostMessage(phase, WM_MAPCLICK, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    return;
  }
  THexPos hex;
  if (ClientToHex(point, hex) && TerrainWn) TerrainWn->SetHex(hex);
}

void TMap::MapLButtonDblClk(TPoint&) {}

void DrawUnitOnMap(TMapDisp* map, const TUnitRec* unit) {
  if (!map || !unit || !map->IsHexInView(unit->Hex)) return;
  TPoint p;
  // Client pixels here, since the window lacks the view bitmap's margins.
  map->HexToClient(unit->Hex, p);
  TClientDC dc(map->HWindow);
  if (MapWn && MapWn->Zoom == ZoomOp) {
    TBrush brush{TColor(unit->Side == 0 ? SovietColor : GermanColor)};
    dc.SelectObject(brush);
    const int ox = p.x + unit->OpOfs.x, oy = p.y + unit->OpOfs.y;
    dc.Rectangle(ox, oy, ox + 7, oy + 9);
    dc.RestoreBrush();
  } else if (UnitSheetDC) {
    dc.BitBlt(p.x + unit->TacOfs.x, p.y + unit->TacOfs.y, UnitBlockW, UnitBlockH, *UnitSheetDC, unit->SheetX,
              unit->SheetY, SRCCOPY);
  }
}
