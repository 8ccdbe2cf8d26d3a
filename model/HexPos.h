#pragma once
// A hex coordinate and a hexside seen from one hex.

#include <cstdint>

#include "model/FieldCodec.h"

// Column 1..28 west to east, row 1..26 north to south; 0,0 is no hex.
struct THexPos {
  std::int16_t Col = 0;
  std::int16_t Row = 0;
  friend bool operator==(const THexPos&, const THexPos&) = default;
};

template <>
struct Layout<THexPos> {
  static constexpr std::size_t Size = 4;
  static constexpr std::array Fields{Field<&THexPos::Col>("Col", 0), Field<&THexPos::Row>("Row", 2)};
};

struct THexSide {
  std::int16_t Col = 0;
  std::int16_t Row = 0;
  std::int16_t Dir = 0;
  friend bool operator==(const THexSide&, const THexSide&) = default;
};

// Hexside directions, clockwise from the top of a flat-topped hex; 0 is none.
enum HexDirection : std::int16_t { DirNone = 0, DirN = 1, DirNE = 2, DirSE = 3, DirS = 4, DirSW = 5, DirNW = 6 };

// How a target lies from a hex, as GetHexDirection reports it.
enum HexLineKind : std::int16_t {
  HexLineAxis = 1,      // on the axis of the base direction
  HexLineBetween = 2,   // exactly between the base and the next direction
  HexLineNearBase = 3,  // between them, nearer the base direction
  HexLineNearNext = 4,  // between them, nearer the next direction
  HexLineTwoStep = 5,   // two hexes away, off the axes
};

// The map as the arrays hold it: columns 0..28, rows 0..26, where column 0 and row 0 stay empty.
constexpr int MapCols = 28;
constexpr int MapRows = 26;
constexpr int HexCols = MapCols + 1;
constexpr int HexRows = MapRows + 1;
