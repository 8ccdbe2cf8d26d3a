#pragma once
// Dialog units to pixels, as the classic desktop does it: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its height.

#include "platform/sys/Types.h"

namespace platform {

struct DialogBaseUnits {
  int X = 0;  // average character width in pixels
  int Y = 0;  // character height in pixels
};

// a * b / c rounded to the nearest, halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The average width the desktop takes for a font: the extent of "A".."Z" and "a".."z" in one run,
// divided by 26, plus one, halved.
int AverageCharWidthFromExtent(int extentOf52Letters);

// A point size as a pixel height at the screen's 96 dots per inch.
int PointsToPixels(int points);

int DialogXToPixels(int dlu, const DialogBaseUnits& base);
int DialogYToPixels(int dlu, const DialogBaseUnits& base);
// The dialog-unit rectangle (left, top, right, bottom) in pixels.
RECT MapDialogRect(const RECT& dlu, const DialogBaseUnits& base);

}  // namespace platform
