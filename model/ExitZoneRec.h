#pragma once
// One exit zone on the map edge: its box hex, the map hex next to it, and who owns and holds it.

#include <cstdint>

#include "model/FieldCodec.h"
#include "model/HexPos.h"

constexpr int ExitZoneCount = 23;  // zones 1..23; row 0 is no zone

constexpr std::uint32_t EdgeWest = 0, EdgeNorth = 1, EdgeEast = 2, EdgeSouth = 3;

struct TExitZoneRec {
  std::uint32_t EdgeGroup = 0;
  THexPos Box;
  std::int16_t Owner = 0;   // side the zone falls back to when its box is empty, -1 none
  std::int16_t Holder = 0;  // side holding it now, -1 none
  THexPos Inner;            // map hex next to the box, where rail moves enter
  friend bool operator==(const TExitZoneRec&, const TExitZoneRec&) = default;
};

template <>
struct Layout<TExitZoneRec> {
  static constexpr std::size_t Size = 16;
  static constexpr std::array Fields{
      Field<&TExitZoneRec::EdgeGroup>("EdgeGroup", 0), Field<&TExitZoneRec::Box>("Box", 4),
      Field<&TExitZoneRec::Owner>("Owner", 8), Field<&TExitZoneRec::Holder>("Holder", 10),
      Field<&TExitZoneRec::Inner>("Inner", 12)};
};
