#pragma once
// The unit lists of one hex: per side a first list of at most 4 units and an overstacked list of at
// most 4, which lies in the other side's row of Ids.

#include <cstdint>

#include "model/FieldCodec.h"

constexpr int StackListMax = 4;

struct THexStack {
  std::int16_t Count[2] = {};      // units of side s in its first list, Ids[s][0..Count[s]-1]
  std::int16_t OverCount[2] = {};  // units of side s in its second list, Ids[1-s][0..OverCount[s]-1]
  std::uint16_t Ids[2][4] = {};
};

template <>
struct Layout<THexStack> {
  static constexpr std::size_t Size = 24;
  static constexpr std::array Fields{Field<&THexStack::Count>("Count", 0),
                                     Field<&THexStack::OverCount>("OverCount", 4), Field<&THexStack::Ids>("Ids", 8)};
};
