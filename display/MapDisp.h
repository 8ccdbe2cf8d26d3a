#pragma once
// The scrolling map window: part of the hex map at one of the two scales, the grid over the picture
// and, through the virtual functions a subclass fills, whatever lies on the hexes. Everything is drawn
// into an off-screen view bitmap of the visible hexes plus a margin; the window is painted from it.

#include <cstdint>
#include <vector>

#include "display/GameMap.h"
#include "display/MapGeometry.h"
#include "display/MapGrid.h"
#include "platform/gdi/Dc.h"
#include "platform/win/Window.h"

class TMapScroller;

struct TDrawRange {
  std::int16_t FirstCol = 0, LastCol = 0;
  std::int16_t FirstRowOdd = 0, LastRowOdd = 0;
  std::int16_t FirstRowEven = 0, LastRowEven = 0;
};

class TMapDisp : public TWindow {
 public:
  TMapDisp(TWindow* parent, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, TGameMap* map,
           std::int32_t zoom);
  ~TMapDisp() override;

  // Switch between the zooms, keeping the view's centre.
  virtual void ToggleZoom();
  virtual void DrawHexLabels();
  virtual void DrawMapObjects();
  virtual void MapLButtonDown(TPoint& point);
  virtual void MapRButtonDown(TPoint& point);
  virtual void MapLButtonDblClk(TPoint& point);

  void SetupWindow() override;
  void CleanupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  void EvRButtonDown(UINT modKeys, const TPoint& point) override;
  void EvLButtonDblClk(UINT modKeys, const TPoint& point) override;
  bool EvEraseBkgnd(HDC dc) override;

  void CreateScroller(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
  void DrawMapAt(THexPos topLeft);
  void CenterOn(const THexPos& hex);
  void RedrawHex(const THexPos& hex);
  bool IsHexInView(const THexPos& hex) const;
  void HexToClient(const THexPos& hex, TPoint& out) const;
  void HexToViewPixel(const THexPos& hex, TPoint& out) const;
  bool ClientToHex(const TPoint& point, THexPos& out) const;
  void MapPixelToHex(const TPoint& pixel, THexPos& out) const;
  void HandleKey(UINT key);
  void ScrollUp(int n);
  void ScrollDown(int n);
  void ScrollLeft(int n);
  void ScrollRight(int n);

  const TMapScale& CurScale() const { return *Scale[Zoom]; }

  TSize ClientSize;
  std::int32_t Zoom;
  THexPos TopLeft;
  TMapScroller* Scroller = nullptr;
  void* Labels = nullptr;  // no label table is ever made; the hook stays
  std::int16_t VisCols[2] = {};
  std::int16_t VisRows[2] = {};
  std::int16_t MaxFirstCol[2] = {};
  std::int16_t MaxFirstRow[2] = {};
  std::int16_t FullRows[2] = {};
  std::int16_t FitCols[2] = {};
  TSize ViewSize;
  TBitmap* ViewBitmap = nullptr;
  TMemoryDC* ViewDC = nullptr;
  TMapScale* Scale[2];
  TDrawRange DrawRange;
  TMapGrid* Grid[2] = {};
  TGameMap* GameMap;
  bool Drawn = false;
  // The picture shrunk to the Op scale once, so that drawing at the Op zoom is a plain copy.
  TBitmap* OpPicture = nullptr;
  TMemoryDC* OpPictureDC = nullptr;
  // Each zoom's picture with its grid already ANDed in, so drawing is one copy; the few places where
  // the grid bitmap is not the repeating pattern (its edges) are drawn in two passes as before.
  // FastGrid off draws everything in two passes and hexes through the one-bit masks (tests compare).
  TBitmap* GriddedPicture[2] = {};
  TMemoryDC* GriddedDC[2] = {};
  bool GriddedTried[2] = {};
  std::vector<TRect> GridPatches[2];  // grid coordinates
  bool FastGrid = true;
  // For RedrawHex, made once: each zoom's hex masks as colour bitmaps (a plain AND, no conversion
  // from one bit a pixel), and the hex-sized scratch bitmap.
  struct THexScratch {
    TBitmap* Mask = nullptr;
    TBitmap* InvMask = nullptr;
    TBitmap* Temp = nullptr;
    TMemoryDC* MaskDC = nullptr;
    TMemoryDC* InvMaskDC = nullptr;
    TMemoryDC* TempDC = nullptr;
  } HexScratch[2];
  // For RedrawHex at the Op zoom, made at its first use: the shrunk picture already ANDed with the
  // hex mask at every hex, one bitmap for each column parity (the rectangles of hexes in columns of
  // one parity never overlap), so a hex is two blits. A hex left out (odd origin, off the picture)
  // is drawn through the scratch bitmap.
  TBitmap* MaskedPicture[2] = {};
  TMemoryDC* MaskedDC[2] = {};
  std::vector<std::uint8_t> MaskedHexes;  // by (col, row): 1 where the masked picture holds the hex
  bool MaskedTried = false;

 private:
  // Picture pixels at the image scale into view pixels of the current zoom; the part of the source
  // beyond the picture is black.
  void CopyPicture(TDC& picture, int x, int y, int w, int h, int sx, int sy);
  // ANDs the current zoom's grid at (x, y), w x h, from the grid's top-left.
  void AndGrid(int x, int y, int w, int h, int gx = 0, int gy = 0);
  // The picture copied to c (from sx, sy) and the grid ANDed over a (from the grid's top-left), as
  // CopyPicture then AndGrid would leave them.
  void DrawPictureAndGrid(TDC& picture, const TRect& c, int sx, int sy, const TRect& a);
  bool CanUseGridded(const TRect& c, int sx, int sy, const TRect& a) const;
  void CopyGridded(const TRect& r, int sx, int sy);
  // picture: the map picture's DC (a bitmap is selected into one DC at a time).
  void MakeGriddedPicture(int zoom, HDC dc, TDC& picture);
  void MakeHexScratch(int zoom, HDC dc);
  void MakeMaskedPictures();
  bool InMaskedPicture(const THexPos& hex) const;
  void ClampDrawRange();
  void AfterScroll(int dx, int dy);
  int ToImage(int viewPixels) const;
  TRect VisibleInView() const;
};
