#pragma once
// Per side: units, production, supreme commands and the range of its HQs.

#include <cstdint>

#include "model/FieldCodec.h"

constexpr std::int16_t SideSoviet = 0;
constexpr std::int16_t SideGerman = 1;

struct TSideRec {
  std::int16_t UnitCount = 0;
  std::int16_t ProdPoints = 0;
  std::int16_t SupremeCmds = 0;
  std::int16_t FirstHQ = 0;
  std::int16_t LastHQ = 0;
  friend bool operator==(const TSideRec&, const TSideRec&) = default;
};

template <>
struct Layout<TSideRec> {
  static constexpr std::size_t Size = 12;  // the word at 4 is reserved
  static constexpr std::array Fields{
      Field<&TSideRec::UnitCount>("UnitCount", 0), Field<&TSideRec::ProdPoints>("ProdPoints", 2),
      Field<&TSideRec::SupremeCmds>("SupremeCmds", 6), Field<&TSideRec::FirstHQ>("FirstHQ", 8),
      Field<&TSideRec::LastHQ>("LastHQ", 10)};
};
