/*
 * Shows up to four units as large blocks and runs the blinking of one unit on the map. SlotUnit
 * and SlotMarked hold the panel's content: the display and highlight methods change them and draw
 * directly, and Paint rebuilds the panel from them. A click looks up the unit under the pointer
 * and posts it to the window that handles the current phase. The blink functions share gBlink and
 * one timer of the main window, with BlinkTimerTick advancing the state that StartBlinkUnitOnMap
 * sets up.
 */
#include "display/DispArea.h"

#include <cstring>

#include <algorithm>
#include <cstdio>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/DetailedUnit.h"
#include "display/Layout.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/PromptArea.h"
#include "display/UnitImages.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "phases/Deployment.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"

namespace {

constexpr COLORREF Grey = 0x808080;
// Indexed by step number from 1, so entry 0 is only padding. Steps 1 and 2 take the upper row from
// right to left, 3 and 4 the lower.
constexpr int PipOffsetX[5] = {0, 22, 10, 22, 10};
constexpr int PipOffsetY[5] = {0, 40, 40, 50, 50};

bool ValidSlot(int slot) { return slot >= 0 && slot < 4; }

}  // namespace

void ComputeSlotPlaces(int panelW, int areaH, std::int16_t x[4], std::int16_t y[4]) {
  // 186 and 212 are two blocks' width and height. A panel 216 wide gives gaps of 10 and columns at
  // 10 and 113, which leaves 10 at the right edge.
  const int gapX = (panelW - 186) / 3;
  const int gapY = std::min((areaH - 212) / 3, 20);
  x[0] = x[2] = static_cast<std::int16_t>(gapX);
  x[1] = x[3] = static_cast<std::int16_t>(2 * gapX + 93);
  y[0] = y[1] = static_cast<std::int16_t>(gapY);
  y[2] = y[3] = static_cast<std::int16_t>(2 * gapY + 106);
}

TDispArea::TDispArea(TWindow* parent, int x, int y, int w, int h) : TWindow(parent) {
  PlaceChild(Attr, WS_CHILD | WS_VISIBLE, x, y, w, h);
  ComputeSlotPlaces(SidePanelW, DispAreaH, SlotX, SlotY);
  // The frame runs just outside the block, so a highlight can be drawn and wiped without touching
  // the unit's picture.
  for (int i = 0; i < 4; ++i) SlotFrame[i] = {SlotX[i] - 2, SlotY[i] - 2, SlotX[i] + 94, SlotY[i] + 107};
}

void TDispArea::SetupWindow() {
  TWindow::SetupWindow();
  SetBkgndColor(Grey);
}

void TDispArea::DisplayHexUnits(std::int16_t side, const THexPos* hex) {
  // The slots are emptied before any early return, so no unit of the former hex can still be
  // clicked or painted.
  for (int i = 0; i < 4; ++i) {
    SlotUnit[i] = nullptr;
    SlotMarked[i] = 0;
  }
  if (!HWindow) return;
  TClientDC dc(HWindow);
  TBrush grey{TColor(Grey)};
  dc.FillRect(GetClientRect(), grey);
  if (!hex || side < 0 || side > 1 || hex->Col < 0 || hex->Col >= HexCols || hex->Row < 0 || hex->Row >= HexRows)
    return;
  const auto& stack = HexStacks[hex->Col][hex->Row];
  // The stack index is also the slot: an id out of range leaves its slot empty and the later units
  // keep their places.
  for (int i = 0; i < stack.Count[side] && i < 4; ++i) {
    const int id = stack.Ids[side][i];
    if (id < 1 || id >= UnitsPerSide) continue;
    SlotUnit[i] = &Units[side][id];
    DispDetailedUnit(SlotUnit[i], SlotX[i], SlotY[i], dc);
  }
}

void TDispArea::DisplayUnitInSlot(TUnitRec* unit, std::int16_t slot) {
  if (!unit || !ValidSlot(slot)) return;
  // Stored before the window test, so a unit set without a window appears at a later Paint.
  SlotUnit[slot] = unit;
  if (!HWindow) return;
  TClientDC dc(HWindow);
  DispDetailedUnit(unit, SlotX[slot], SlotY[slot], dc);
}

void TDispArea::ClearSlot(std::int16_t slot) {
  if (!ValidSlot(slot)) return;
  SlotUnit[slot] = nullptr;
  SlotMarked[slot] = 0;
  if (!HWindow) return;
  TClientDC dc(HWindow);
  TBrush grey{TColor(Grey)};
  const RECT& f = SlotFrame[slot];
  dc.FillRect(TRect(f.left, f.top, f.right, f.bottom), grey);
}

// The slots are emptied before the repaint, so Paint finds nothing to draw and only the background
// remains.
void TDispArea::ClearAll() {
  for (int i = 0; i < 4; ++i) {
    SlotUnit[i] = nullptr;
    SlotMarked[i] = 0;
  }
  if (!HWindow) return;
  Invalidate(true);
  UpdateWindow();
}

// The place comes from unit->Slot and is not compared with SlotUnit, so it must agree with the
// slot in which the unit is shown.
void TDispArea::HighlightUnit(TUnitRec* unit) {
  if (!unit || !ValidSlot(unit->Slot) || !HWindow) return;
  TClientDC dc(HWindow);
  DrawHighlight(unit, dc);
}

void TDispArea::UnhighlightUnit(TUnitRec* unit) {
  if (!unit || !ValidSlot(unit->Slot)) return;
  SlotMarked[unit->Slot] = 0;
  if (!HWindow) return;
  TClientDC dc(HWindow);
  TBrush grey{TColor(Grey)};
  const RECT& f = SlotFrame[unit->Slot];
  dc.FrameRect(TRect(f.left, f.top, f.right, f.bottom), grey);
}

void TDispArea::DrawHighlight(TUnitRec* unit, TDC& dc) {
  if (!unit || !ValidSlot(unit->Slot)) return;
  TBrush white{TColor(0xFFFFFF)};
  const RECT& f = SlotFrame[unit->Slot];
  dc.FrameRect(TRect(f.left, f.top, f.right, f.bottom), white);
  // Paint reads this mark to draw the frame again after the window was covered.
  SlotMarked[unit->Slot] = 1;
}

TUnitRec* TDispArea::GetUnitAtPoint(const TPoint& p) const {
  for (int i = 0; i < 4; ++i)
    if (p.x >= SlotX[i] && p.x < SlotX[i] + DetailBlockW && p.y >= SlotY[i] && p.y < SlotY[i] + DetailBlockH)
      return SlotUnit[i];
  return nullptr;
}

void TDispArea::Paint(TDC& dc, bool, TRect&) {
  for (int i = 0; i < 4; ++i) {
    if (!SlotUnit[i]) continue;
    DispDetailedUnit(SlotUnit[i], SlotX[i], SlotY[i], dc);
    if (SlotMarked[i]) {
      TBrush white{TColor(0xFFFFFF)};
      const RECT& f = SlotFrame[i];
      dc.FrameRect(TRect(f.left, f.top, f.right, f.bottom), white);
    }
  }
}

void TDispArea::EvLButtonDown(UINT, const TPoint& point) {
  TUnitRec* u = GetUnitAtPoint(point);
  const HWND phase = GetMsgHandlerWindow();
  if (!u || !phase) return;
  // The map moves first, and only for a unit on the map outside the view. The click is posted, not
  // sent, so the phase window handles it after this method has returned.
  if (u->Status == StatusOnMap && u->Hex.Col != 0 && MapWn && !MapWn->IsHexInView(u->Hex)) MapWn->CenterOn(u->Hex);
  ::PostMessage(phase, WM_UNITCLICK, 0, reinterpret_cast<LPARAM>(u));
}

// Paints from back to front: background, grey field of an elite unit, symbol, name, pips and
// figures. Another order would cover what was drawn before. A bitmap that is not loaded is left
// out and the rest still drawn.
void DispDetailedUnit(const TUnitRec* unit, int x, int y, TDC& dc) {
  if (!unit) return;
  const TUnitRec& u = *unit;
  SetBkMode(dc, TRANSPARENT);
  TBitmap* face = UnitBitmaps[u.Side == 0 ? BmpRusUnit : BmpGermUnit];
  TMemoryDC bmpDC(dc);
  if (face) {
    bmpDC.SelectObject(*face);
    dc.BitBlt(x, y, DetailBlockW, DetailBlockH, bmpDC, 0, 0, SRCCOPY);
    bmpDC.RestoreBitmap();
  }
  if (u.Flags & UnitFlagElite) {
    TBrush grey{TColor(Grey)};
    dc.FillRect(TRect(x + 4, y + 2, x + 90, y + 103), grey);
  }
  int symbol = -1;
  COLORREF typeColor = 0;
  switch (u.Type) {
    case UnitHQ: symbol = u.HQActive ? BmpHQAct : BmpHQ; typeColor = 0x0000FF; break;
    case UnitInfantry:
      symbol = (u.Flags & UnitFlagMountain) ? BmpMtn
               : (u.Flags & UnitFlagPara)   ? BmpPara
               : (u.Flags & UnitFlagCoastal) ? BmpCoastal
               : (u.Flags & UnitFlagSiege)  ? BmpSiege
                                            : BmpInf;
      typeColor = 0x008000;
      break;
    case UnitArmor: symbol = BmpArmor; typeColor = 0x00FFFF; break;
    case UnitMech: symbol = BmpMech; typeColor = 0x008000; break;
    case UnitCavalry: symbol = BmpCav; typeColor = 0x80FF80; break;
    case UnitShock: symbol = BmpShock; typeColor = 0x004080; break;
    default:
      FatalError("DispDetailedUnit", u.Type, 0);
      return;
  }
  // Only the pips use typeColor, so white here overrides the class colour without changing the
  // symbol.
  if (!u.Supplied || (StartLineMarks && u.StartCode > 88)) typeColor = 0xFFFFFF;
  if (UnitBitmaps[symbol]) {
    bmpDC.SelectObject(*UnitBitmaps[symbol]);
    dc.BitBlt(x + 39, y + 36, 24, 24, bmpDC, 0, 0, SRCCOPY);
    bmpDC.RestoreBitmap();
  }
  // The extra zero ends the text even when the name fills all UnitNameLen characters.
  char name[UnitNameLen + 1] = {};
  for (int i = 0; i < UnitNameLen && u.Name[i]; ++i) name[i] = u.Name[i];
  DrawCenteredText(dc, name, x, y + 16, DetailBlockW);
  dc.SelectStockObject(BLACK_PEN);
  for (int i = 1; i <= u.MaxSteps && i <= 4; ++i) {
    // With MaxSteps 4, Steps 3 and Augmented set, pips 1 and 2 take the type colour, 3 is blue and
    // 4, a lost step, black.
    const COLORREF fill = i > u.Steps ? 0x000000 : (u.Augmented && i == u.Steps) ? 0xFF0000 : typeColor;
    TBrush brush{TColor(fill)};
    dc.SelectObject(brush);
    const int px = x + PipOffsetX[i], py = y + PipOffsetY[i];
    dc.Rectangle(px, py, px + 9, py + 7);
    dc.RestoreBrush();
  }
  dc.RestorePen();
  char moves[8];
  std::snprintf(moves, sizeof moves, "%d", u.MovePoints);
  TextOut(dc, x + 71, y + 40, moves, static_cast<int>(std::strlen(moves)));
  const std::string line = UnitCombatLine(&u);
  DrawCenteredText(dc, line.c_str(), x, y + 70, DetailBlockW);
}

void StartBlinkUnitOnMap(TUnitRec* unit, bool limited) {
  if (!MapWn || !MainWn) return;
  if (!BlinkUnit) {
    if (!gBlink.BlinkTimerOn) {
      if (!MainWn->SetTimer(IDT_BLINK, 100)) return;
      gBlink.BlinkTimerOn = true;
    }
  } else {
    // The former unit may be in its dark phase, so it is drawn once more before it is dropped.
    if (BlinkUnit->Hex == BlinkHex) DrawUnitOnMap(MapWn, BlinkUnit);
    BlinkUnit = nullptr;
  }
  if (unit && unit->Hex.Col != 0) {
    BlinkUnit = unit;
    BlinkHex = unit->Hex;
    BlinkShown = 1;
    // A limited blink shows the unit for 3 ticks and blacks it out for 2, four times over: 20
    // ticks, about two seconds at a period of 100. An unlimited one repeats 5 and 3 until stopped.
    BlinkLimited = limited ? 1 : 0;
    BlinkLeft = limited ? 4 : 0;
    BlinkCount = limited ? 3 : 5;
  } else if (gBlink.BlinkTimerOn) {
    // Nothing to blink: an idle timer would only shorten every later pause.
    MainWn->KillTimer(IDT_BLINK);
    gBlink.BlinkTimerOn = false;
  }
}

void StopBlinkUnitOnMap() {
  if (MainWn && gBlink.BlinkTimerOn) {
    MainWn->KillTimer(IDT_BLINK);
    gBlink.BlinkTimerOn = false;
  }
  // Drawn whatever the phase, so the unit is never left blacked out.
  if (BlinkUnit && MapWn) DrawUnitOnMap(MapWn, BlinkUnit);
  BlinkUnit = nullptr;
}

void BlinkTimerTick() {
  if (!BlinkUnit) {
    // A tick with nothing to blink ends the timer.
    if (MainWn && gBlink.BlinkTimerOn) {
      MainWn->KillTimer(IDT_BLINK);
      gBlink.BlinkTimerOn = false;
    }
    return;
  }
  // The blink belongs to the hex where it began: once the unit has moved, it ends without drawing.
  if (!(BlinkUnit->Hex == BlinkHex)) {
    if (MainWn) MainWn->KillTimer(IDT_BLINK);
    gBlink.BlinkTimerOn = false;
    BlinkUnit = nullptr;
    return;
  }
  // BlinkCount holds the ticks left in the present phase; the code below runs only when that phase
  // is over.
  if (--BlinkCount > 0) return;
  if (BlinkShown == 0) {
    DrawUnitOnMap(MapWn, BlinkUnit);
    BlinkShown = 1;
    BlinkCount = 5;
    if (BlinkLimited) {
      if (--BlinkLeft <= 0) {
        StopBlinkUnitOnMap();
        return;
      }
      BlinkCount = 3;
    }
    return;
  }
  // Out of view nothing is drawn, but the phases go on, so a limited blink still comes to its end.
  if (MapWn && MapWn->IsHexInView(BlinkHex)) {
    TPoint p;
    MapWn->HexToClient(BlinkHex, p);
    TClientDC dc(MapWn->HWindow);
    TBrush black{TColor(0x000000)};
    const TUnitRec& u = *BlinkUnit;
    const TRect box = MapWn->Zoom == ZoomTac
                          ? TRect(p.x + u.TacOfs.x, p.y + u.TacOfs.y, p.x + u.TacOfs.x + 14, p.y + u.TacOfs.y + 19)
                          : TRect(p.x + u.OpOfs.x, p.y + u.OpOfs.y, p.x + u.OpOfs.x + 7, p.y + u.OpOfs.y + 9);
    dc.FillRect(box, black);
  }
  BlinkShown = 0;
  BlinkCount = BlinkLimited ? 2 : 3;
}
