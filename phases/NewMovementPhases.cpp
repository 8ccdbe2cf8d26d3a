// The movement and mobilization windows: placeholders until their code is in.
#include "phases/PhaseFactory.h"
#include "phases/PlaceholderPhase.h"

TPhaseWindow* MakeMVPhase(TWindow* parent, bool blitz) {
  return new TPlaceholderPhase(parent, blitz ? "Blitz Movement" : "Movement");
}
TPhaseWindow* MakeHQMobPhase(TWindow* parent, bool blitz) {
  return new TPlaceholderPhase(parent, blitz ? "Blitz Mobilization" : "Mobilization");
}
