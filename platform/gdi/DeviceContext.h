#pragma once
// The device context behind an HDC: where it draws, what it may touch, and the drawing state that
// SaveDC keeps. The window system makes DCs over a surface with CreateSurfaceDC; memory DCs draw into
// the bitmap selected in them. The text layer draws through the same state.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace platform {

// Told the rectangle (in surface pixels) after each drawing call that changed pixels there.
using SurfaceChanged = std::function<void(const RECT& surfaceRect)>;

struct DcState {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HPALETTE palette = 0;
  HBITMAP bitmap = 0;  // memory DCs only
  std::shared_ptr<PenObject> penObj;
  std::shared_ptr<BrushObject> brushObj;
  std::shared_ptr<GdiObject> fontObj;
  std::shared_ptr<PaletteObject> paletteObj;
  std::shared_ptr<BitmapObject> bitmapObj;

  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = 0;  // TA_LEFT | TA_TOP | TA_NOUPDATECP
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  POINT pos{0, 0};  // current position, logical
  std::optional<Region> clip;  // the application's clip region, in device coordinates
};

class DeviceContext {
 public:
  DcState state;
  std::vector<DcState> saved;

  bool memory = false;  // a memory DC: draws into state.bitmapObj's surface
  std::shared_ptr<Surface> target;  // a DC over a surface (window, screen): the surface
  POINT origin{0, 0};  // surface pixel of device point (0, 0)
  std::optional<Region> systemClip;  // surface pixels the DC may touch; none: the whole surface
  SurfaceChanged changed;

  // The surface drawn on (the selected bitmap's for a memory DC); null when there is none.
  Surface* Target() const;
  // What the DC may touch, in surface pixels: the surface, the system clip and the application's
  // clip together.
  Region Clip() const;
  // Logical point to device point, and the reverse, by the mapping mode.
  POINT ToDevice(POINT p) const;
  POINT ToLogical(POINT p) const;
  // Logical point to surface pixel.
  POINT ToSurface(POINT p) const {
    POINT d = ToDevice(p);
    return POINT{d.x + origin.x, d.y + origin.y};
  }
  // A logical rectangle as surface pixels, normalised so that left <= right and top <= bottom.
  RECT RectToSurface(const RECT& r) const;
  // A logical width (a pen's) in device pixels.
  int WidthToDevice(int w) const;
  // Reports changed pixels to the sink.
  void Changed(const RECT& surfaceRect) const {
    if (changed && !Region::RectEmpty(surfaceRect)) changed(surfaceRect);
  }
};

// Makes a DC that draws on a surface: device point (0, 0) is the surface pixel origin, and only the
// pixels of clip (surface coordinates; null for all) are touched. changed is told what was drawn.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region* clip, SurfaceChanged changed);
// Changes what a surface DC may touch and where it lies (the window system, when a window moves while
// a DC of it is out).
bool SetSurfaceDCPlace(HDC hdc, POINT origin, const Region* clip);
// The DC of a handle, or null.
DeviceContext* FindDC(HDC hdc);
// Number of live DCs, for tests that look for leaks.
std::size_t CountDCs();

}  // namespace platform
