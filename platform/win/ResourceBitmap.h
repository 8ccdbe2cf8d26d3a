#pragma once
// Bitmaps named in the resource script, read from their BMP files.

#include <string>

#include "platform/gdi/Gdi.h"

namespace platform {

// The bitmap of that name (a word, or a number written as digits), or 0 when the script has none or
// its file does not read; the caller owns it.
HBITMAP LoadResourceBitmap(const std::string& name);

}  // namespace platform

// The classic call: instance ignored, the name or number as the script gives it.
HBITMAP LoadBitmap(HANDLE instance, const char* name);
HBITMAP LoadBitmap(HANDLE instance, int number);
