#pragma once
// What the combat and deployment phases mark on the map: a frame inside a hex (a brush, 0 none) and
// the size of the air strike allocated to a battle hex.

#include <cstdint>

#include "model/HexRec.h"
#include "platform/gdi/Gdi.h"

struct TMapMarksState {
  HBRUSH HexFrameColor[HexCols][HexRows] = {};
  std::uint8_t AirStrikeMarks[HexCols][HexRows] = {};
};
inline TMapMarksState gMapMarks;
inline auto& HexFrameColor = gMapMarks.HexFrameColor;
inline auto& AirStrikeMarks = gMapMarks.AirStrikeMarks;
