#pragma once
// The steps pursuit fire took from units of the other side during a PBEM movement replay, by unit
// index (1 to 79), applied when the battles are resolved; -1 is none. The start-up clears it.

#include <algorithm>
#include <cstdint>
#include <iterator>

constexpr int PendingPursuitHitCount = 80;

struct TPursuitHitsState {
  std::int16_t PendingPursuitHits[PendingPursuitHitCount];
  TPursuitHitsState() { std::fill(std::begin(PendingPursuitHits), std::end(PendingPursuitHits), std::int16_t{-1}); }
};
inline TPursuitHitsState gPursuitHits;
inline auto& PendingPursuitHits = gPursuitHits.PendingPursuitHits;

inline void ClearPendingPursuitHits() {
  gPursuitHits = TPursuitHitsState();
}
