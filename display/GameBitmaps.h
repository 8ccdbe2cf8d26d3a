#pragma once
// The program's bitmaps by resource name ("HQBM", "SOVSTAR", ...), and the marker bitmaps the map and
// the terrain window draw with, which the main window loads.

#include "platform/gdi/GdiObjects.h"

// A new bitmap, or null when the resource script has no such bitmap or its file does not read.
TBitmap* LoadGameBitmap(const char* name);

struct TMarkerBitmaps {
  TBitmap* OpUnitSym = nullptr;
  TBitmap* SovStarBmp = nullptr;
  TBitmap* GermSymBmp = nullptr;
};
inline TMarkerBitmaps gMarkers;
inline auto& OpUnitSym = gMarkers.OpUnitSym;
inline auto& SovStarBmp = gMarkers.SovStarBmp;
inline auto& GermSymBmp = gMarkers.GermSymBmp;
