#pragma once
// The overview beside the map window: the whole map picture shrunk to the client area, with a black
// rectangle around what the map window shows. A click recentres the map, dragging the rectangle moves
// it, a double click recentres and switches the zoom.

#include <cstdint>

#include "model/HexPos.h"
#include "platform/gdi/Dc.h"
#include "platform/win/Window.h"

class TMapDisp;

class TMapScroller : public TWindow {
 public:
  TMapScroller(TMapDisp* owner, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
  ~TMapScroller() override;

  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  void EvLButtonUp(UINT modKeys, const TPoint& point) override;
  void EvMouseMove(UINT modKeys, const TPoint& point) override;
  void EvLButtonDblClk(UINT modKeys, const TPoint& point) override;
  bool EvEraseBkgnd(HDC dc) override;

  void UpdateViewRect(const THexPos& topLeft);

  TSize ClientSize;
  TPen* FramePen = nullptr;
  TBitmap* Overview = nullptr;
  TRect ViewRect;
  bool Dragging = false;
  TPoint DragPos;
  TClientDC* DragDC = nullptr;
  TMapDisp* Owner;

 private:
  void BuildOverview(TDC& dc);
  void EraseRect(TDC& dc);
  void DrawRect(TDC& dc);
  void ComputeRect(TDC& dc, const THexPos& t, bool draw);
  void HoldInside();
  TPoint ToPicture(TDC& dc, const TPoint& p);
  THexPos CentredTopLeft(const TPoint& p);
  void EndDrag();
  void RealizeMapPalette(TDC& dc);
};
