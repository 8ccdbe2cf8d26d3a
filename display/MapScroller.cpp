/*
 * Shows the whole map picture shrunk to the window and turns mouse actions on it into moves of the
 * map window. SetupWindow makes the shrunk copy once; painting and erasing the frame both copy
 * from it. ViewRect, in client pixels, is the shared state: it must still hold the old place when
 * EraseRect runs, and is changed after that. Clicks and drags are converted to picture pixels,
 * then to a hex, and handed to the owner.
 */
#include "display/MapScroller.h"
#include "display/Layout.h"

#include "display/MapDisp.h"

// The parent is the owner's parent, so this window is a sibling of the map window and x and y are
// in that parent's coordinates.
TMapScroller::TMapScroller(TMapDisp* owner, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h)
    : TWindow(owner->GetParent()), Owner(owner) {
  PlaceChild(Attr, WS_CHILD | WS_VISIBLE | WS_DLGFRAME, x, y, w, h);
}

TMapScroller::~TMapScroller() {
  delete DragDC;
  delete Overview;
  delete FramePen;
}

void TMapScroller::RealizeMapPalette(TDC& dc) {
  if (Owner->GameMap->Palette) {
    dc.SelectObject(*Owner->GameMap->Palette, false);
    dc.RealizePalette();
  }
}

void TMapScroller::SetupWindow() {
  TWindow::SetupWindow();
  const TRect client = GetClientRect();
  ClientSize = TSize(client.Width(), client.Height());
  TClientDC dc(HWindow);
  RealizeMapPalette(dc);
  Overview = new TBitmap(dc, ClientSize.cx, ClientSize.cy);
  BuildOverview(dc);
  // An inside-frame pen keeps its full width within the rectangle, so copying ViewRect back from
  // the overview removes the whole frame.
  FramePen = new TPen(TColor::Black, 2, PS_INSIDEFRAME);
}

void TMapScroller::BuildOverview(TDC& dc) {
  const TGameMap& map = *Owner->GameMap;
  if (!map.Bitmap) return;
  TMemoryDC picture(dc);
  TMemoryDC shrunk(dc);
  RealizeMapPalette(picture);
  RealizeMapPalette(shrunk);
  picture.SelectObject(*map.Bitmap);
  shrunk.SelectObject(*Overview);
  // This mode drops surplus lines instead of combining their colours with the ones kept.
  shrunk.SetStretchBltMode(COLORONCOLOR);
  shrunk.StretchBlt(0, 0, ClientSize.cx, ClientSize.cy, picture, 0, 0, map.ImageW, map.ImageH, SRCCOPY);
}

void TMapScroller::Paint(TDC& dc, bool, TRect& rect) {
  RealizeMapPalette(dc);
  if (Overview) {
    TMemoryDC shrunk(dc);
    shrunk.SelectObject(*Overview);
    dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), shrunk, rect.left, rect.top, SRCCOPY);
  }
  // ViewRect is empty until the first ComputeRect, and then no frame is drawn.
  if (ViewRect.left < ViewRect.right && ViewRect.top < ViewRect.bottom) DrawRect(dc);
}

void TMapScroller::DrawRect(TDC& dc) {
  if (!FramePen) return;
  dc.SelectStockObject(NULL_BRUSH);
  dc.SelectObject(*FramePen);
  dc.Rectangle(ViewRect);
  dc.RestorePen();
  dc.RestoreBrush();
}

void TMapScroller::EraseRect(TDC& dc) {
  if (!Overview || !(ViewRect.left < ViewRect.right && ViewRect.top < ViewRect.bottom)) return;
  TMemoryDC shrunk(dc);
  shrunk.SelectObject(*Overview);
  dc.BitBlt(ViewRect.left, ViewRect.top, ViewRect.Width(), ViewRect.Height(), shrunk, ViewRect.left, ViewRect.top,
            SRCCOPY);
}

namespace {

// Logical coordinates are picture pixels at the image scale, device coordinates client pixels.
void SetOverviewMapping(TDC& dc, const TGameMap& map, const TSize& client) {
  // The mode is set first because GDI ignores extents in the fixed mapping modes.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(TSize(map.ImageW, map.ImageH));
  dc.SetViewportExt(client);
}

}  // namespace

void TMapScroller::ComputeRect(TDC& dc, const THexPos& t, bool draw) {
  const TGameMap& map = *Owner->GameMap;
  const int saved = dc.SaveDC();
  SetOverviewMapping(dc, map, ClientSize);
  POINT origin;
  map.HexToMapPixel(t, origin);
  // The client size is in pixels of the current zoom, while the mapping wants image-scale pixels.
  // With a Tac image viewed at the Op zoom, a 600 x 400 window covers 1200 x 800 of the picture.
  TSize size = Owner->ClientSize;
  if (Owner->Zoom != map.ImageScale) {
    if (Owner->Zoom == 0)
      size = TSize(2 * size.cx, 2 * size.cy);
    else
      size = TSize(size.cx / 2, size.cy / 2);
  }
  TPoint corners[2] = {TPoint(origin.x, origin.y), TPoint(origin.x + size.cx, origin.y + size.cy)};
  dc.LPtoDP(corners, 2);
  // The mapping is undone before drawing, since ViewRect is already in device pixels.
  dc.RestoreDC(saved);
  ViewRect = TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  if (draw) DrawRect(dc);
}

// Shifts the rectangle back rather than trimming it, so its size survives a drag past the border:
// left = -5 moves it 5 to the right.
void TMapScroller::HoldInside() {
  if (ViewRect.left < 0) ViewRect.Offset(-ViewRect.left, 0);
  if (ViewRect.top < 0) ViewRect.Offset(0, -ViewRect.top);
  if (ViewRect.right > ClientSize.cx) ViewRect.Offset(ClientSize.cx - ViewRect.right, 0);
  if (ViewRect.bottom > ClientSize.cy) ViewRect.Offset(0, ClientSize.cy - ViewRect.bottom);
}

TPoint TMapScroller::ToPicture(TDC& dc, const TPoint& p) {
  const int saved = dc.SaveDC();
  SetOverviewMapping(dc, *Owner->GameMap, ClientSize);
  TPoint q = p;
  dc.DPtoLP(&q, 1);
  dc.RestoreDC(saved);
  return q;
}

void TMapScroller::EndDrag() {
  delete DragDC;
  DragDC = nullptr;
  ReleaseCapture();
  Dragging = false;
}

void TMapScroller::UpdateViewRect(const THexPos& topLeft) {
  // A new position from the map overrides a drag in progress, so the drag ends before the frame
  // moves.
  if (Dragging) EndDrag();
  TClientDC dc(HWindow);
  RealizeMapPalette(dc);
  EraseRect(dc);
  ComputeRect(dc, topLeft, true);
}

THexPos TMapScroller::CentredTopLeft(const TPoint& p) {
  TClientDC dc(HWindow);
  THexPos hex;
  Owner->MapPixelToHex(ToPicture(dc, p), hex);
  const int z = Owner->Zoom;
  // Half the view's counts are taken off the hex: column 20 with 9 columns held gives 16. Near the
  // map's top or left the result can fall below 1; it is not clamped here.
  return {static_cast<std::int16_t>(hex.Col - Owner->VisCols[z] / 2),
          static_cast<std::int16_t>(hex.Row - Owner->VisRows[z] / 2)};
}

void TMapScroller::EvLButtonDown(UINT modKeys, const TPoint& p) {
  // A press during a drag means the release was not seen, so it is handled as the release.
  if (Dragging) {
    EvLButtonUp(modKeys, p);
    return;
  }
  if (p.x >= ViewRect.left && p.x < ViewRect.right && p.y >= ViewRect.top && p.y < ViewRect.bottom) {
    DragPos = p;
    Dragging = true;
    SetCapture();
    // This DC lives for the whole drag, with the pen and the empty brush selected once, so
    // Rectangle leaves the picture inside the frame untouched.
    DragDC = new TClientDC(HWindow);
    RealizeMapPalette(*DragDC);
    DragDC->SelectStockObject(NULL_BRUSH);
    if (FramePen) DragDC->SelectObject(*FramePen);
    return;
  }
  Owner->DrawMapAt(CentredTopLeft(p));
}

void TMapScroller::EvMouseMove(UINT, const TPoint& p) {
  if (!Dragging || !DragDC) return;
  EraseRect(*DragDC);
  ViewRect.Offset(p.x - DragPos.x, p.y - DragPos.y);
  HoldInside();
  // Taken from the pointer even when HoldInside stopped the frame, so the frame follows as soon as
  // the pointer turns back.
  DragPos = p;
  DragDC->Rectangle(ViewRect);
}

void TMapScroller::EvLButtonUp(UINT, const TPoint& p) {
  if (!Dragging || !DragDC) return;
  EraseRect(*DragDC);
  ViewRect.Offset(p.x - DragPos.x, p.y - DragPos.y);
  HoldInside();
  THexPos hex;
  // The hex is read while DragDC still exists; EndDrag deletes it.
  Owner->MapPixelToHex(ToPicture(*DragDC, ViewRect.TopLeft()), hex);
  DragDC->Rectangle(ViewRect);
  EndDrag();
  if (!(hex == Owner->TopLeft)) Owner->DrawMapAt(hex);
}

void TMapScroller::EvLButtonDblClk(UINT, const TPoint& p) {
  if (Dragging) return;
  // The new top-left is set without drawing and uses the current zoom's counts, so it must come
  // before ToggleZoom, which keeps the view's centre.
  Owner->TopLeft = CentredTopLeft(p);
  Owner->ToggleZoom();
}

// Claims the erase as done, because Paint covers the area with the overview; a background fill
// would flicker.
bool TMapScroller::EvEraseBkgnd(HDC) { return true; }
