/*
 * Turns dialog units and point sizes into pixels with whole numbers, rounding through MulDiv.
 */
#include "platform/win/DialogUnits.h"

#include <cstdint>

namespace platform {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The 64-bit product cannot overflow. The sign is set aside so that halves round outward: 7 * 6
  // / 4 gives 11, and -7 gives -11.
  std::int64_t p = static_cast<std::int64_t>(a) * b;
  std::int64_t half = (c < 0 ? -c : c) / 2;
  bool negative = (p < 0) != (c < 0);
  std::int64_t mag = (p < 0 ? -p : p) + half;
  std::int64_t q = mag / (c < 0 ? -static_cast<std::int64_t>(c) : c);
  return static_cast<int>(negative ? -q : q);
}

// An extent of 364 gives 14, then 15, then 7.
int AverageCharWidthFromExtent(int extentOf52Letters) { return (extentOf52Letters / 26 + 1) / 2; }

int PointsToPixels(int points) { return MulDiv(points, 96, 72); }

int DialogXToPixels(int dlu, const DialogBaseUnits& base) { return MulDiv(dlu, base.X, 4); }
int DialogYToPixels(int dlu, const DialogBaseUnits& base) { return MulDiv(dlu, base.Y, 8); }

RECT MapDialogRect(const RECT& dlu, const DialogBaseUnits& base) {
  return RECT{DialogXToPixels(dlu.left, base), DialogYToPixels(dlu.top, base), DialogXToPixels(dlu.right, base),
              DialogYToPixels(dlu.bottom, base)};
}

}  // namespace platform
