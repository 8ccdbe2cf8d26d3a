// The combat window, as the sequencer's factory makes it.
#include "phases/CombatPhase.h"
#include "phases/PhaseFactory.h"

TPhaseWindow* MakeCombatPhase(TWindow* parent, std::int16_t mode, bool blitz, std::int16_t number) {
  return new TCombatPhase(parent, mode, blitz, number);
}
