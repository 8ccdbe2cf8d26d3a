#pragma once
// The raster engine under BitBlt, PatBlt, StretchBlt and the shapes: ROP3 row operations on pixel
// values, and clipped fills. The text layer fills its backgrounds through it too.

#include "platform/gdi/DeviceContext.h"

namespace platform {

// d[i] = rop(p, s[i], d[i]) for n pixels, bitwise on the 24 colour bits. s may be null when the
// operation does not use the source.
using RopRowFn = void (*)(Pixel* d, const Pixel* s, Pixel p, int n);
RopRowFn RopRow(unsigned index);

constexpr bool RopUsesSource(unsigned i) { return (((i >> 2) ^ i) & 0x33) != 0; }
constexpr bool RopUsesPattern(unsigned i) { return (((i >> 4) ^ i) & 0x0F) != 0; }

// A COLORREF as the DC's surface stores it (black or white on a 1-bit bitmap).
Pixel DcPixel(const DeviceContext& dc, COLORREF c);
// The DC's brush as a pattern pixel; false for the null brush.
bool BrushPixel(const DeviceContext& dc, const BrushObject* brush, Pixel* out);

// Runs the operation over a surface rectangle, cut to the DC's clip, and reports the change.
void RopRect(DeviceContext& dc, const RECT& surfaceRect, unsigned ropIndex, Pixel pattern);
void FillSurfaceRect(DeviceContext& dc, const RECT& surfaceRect, Pixel p);

}  // namespace platform
