// The combat window: a placeholder until its code is in.
#include "phases/PhaseFactory.h"
#include "phases/PlaceholderPhase.h"

TPhaseWindow* MakeCombatPhase(TWindow* parent, std::int16_t, bool blitz, std::int16_t) {
  return new TPlaceholderPhase(parent, blitz ? "Blitz Combat" : "Combat");
}
