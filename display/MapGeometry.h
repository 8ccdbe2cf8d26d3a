#pragma once
// The map display's arithmetic, free of windows: how many hexes a client area holds at a scale, where
// a hex's cell lies in the client area, the view bitmap and the picture, and which hex holds a point.
// Divisions truncate toward zero, also for negative values.

#include <cstdint>

#include "display/MapScale.h"
#include "model/HexPos.h"
#include "platform/sys/Types.h"

// The counts of one zoom for a client area of W x H (the map window is never resized).
struct TViewCounts {
  std::int16_t FitCols = 0;      // whole columns that fit the client width
  std::int16_t VisCols = 0;      // columns held in the view bitmap
  std::int16_t VisRows = 0;      // rows held in the view bitmap
  std::int16_t FullRows = 0;     // rows fully visible
  std::int16_t MaxFirstCol = 0;
  std::int16_t MaxFirstRow = 0;
};

TViewCounts ComputeViewCounts(int w, int h, const TMapScale& s, int cols, int rows);

// Size of the one view bitmap, sized for the Tac scale's counts.
SIZE ViewBitmapSize(const TViewCounts& tac, const TMapScale& tacScale);

// Cell origins. The client point of hex h with top-left hex t; the view pixel is that plus
// (ColPitch, HalfH); the picture pixel is the cell origin at the image scale.
POINT HexToClientPoint(const THexPos& h, const THexPos& t, const TMapScale& s);
POINT HexToViewPoint(const THexPos& h, const THexPos& t, const TMapScale& s);
POINT HexToMapPoint(const THexPos& h, const TMapScale& image);

// The hex under a client point, with the corner test for the left slanted edges; a point on an edge
// two hexes share belongs to the hex right of it or below it. True when the hex is on the map; the hex
// is filled either way.
bool ClientPointToHex(POINT p, const THexPos& t, const TMapScale& s, THexPos& out);

// The hex whose cell holds a picture pixel, clamped to the map; no corner test.
THexPos MapPointToHex(POINT q, const TMapScale& image, int cols, int rows);
