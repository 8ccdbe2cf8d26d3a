#pragma once
// What TextOut, ExtTextOut and DrawText share.

#include "platform/gdi/DeviceContext.h"
#include "platform/text/FontLibrary.h"

namespace platform {

// The width of len characters: the font's advances, or dx when given.
int TextWidth(FontInstance& font, const char* text, int len, const int* dx);

// One line of text at (x, y) by the alignment, with ExtTextOut's options; false when the DC has no
// usable font or surface.
bool DrawTextRun(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char* text, int len,
                 const int* dx, UINT align);

}  // namespace platform
