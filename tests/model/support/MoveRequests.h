#pragma once
// A path-search request for a unit, as the phases fill one in. No test framework: the benchmarks use it.

#include <cstdint>

#include "model/MoveRequest.h"
#include "model/UnitRec.h"

namespace mgtest {

inline TMoveRequest RequestFor(const TUnitRec& u, const THexPos& target, std::uint32_t mode, int points = 0) {
  TMoveRequest q;
  q.Mode = mode;
  q.Side = u.Side;
  q.Unit = u.Uid;
  q.Target = target;
  q.Points = static_cast<std::uint16_t>(points);
  return q;
}

}  // namespace mgtest
