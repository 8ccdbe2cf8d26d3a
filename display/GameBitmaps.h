#pragma once
// The program's bitmaps by resource name ("HQBM", "SOVSTAR", ...), read from the BMP files the data
// folder holds, as device bitmaps of the screen.

#include <functional>
#include <string>

#include "platform/gdi/GdiObjects.h"

// The file that holds a named bitmap; the default asks the resource script, else "<name in lower
// case>.bmp". Tests may install their own.
using BitmapFileResolver = std::function<std::string(const std::string& name)>;
void SetBitmapFileResolver(BitmapFileResolver resolver);

// A new bitmap, or null when the resource has no file or the file is not a picture we read.
TBitmap* LoadGameBitmap(const char* name);

// The marker bitmaps the map and the terrain window draw with, loaded by the main window.
struct TMarkerBitmaps {
  TBitmap* OpUnitSym = nullptr;
  TBitmap* SovStarBmp = nullptr;
  TBitmap* GermSymBmp = nullptr;
};
inline TMarkerBitmaps gMarkers;
inline auto& OpUnitSym = gMarkers.OpUnitSym;
inline auto& SovStarBmp = gMarkers.SovStarBmp;
inline auto& GermSymBmp = gMarkers.GermSymBmp;
