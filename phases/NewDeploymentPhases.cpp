// The deployment, production and HQ activation windows: placeholders until their code is in.
#include "phases/PhaseFactory.h"
#include "phases/PlaceholderPhase.h"

TPhaseWindow* MakeInitDeplPhase(TWindow* parent) {
  return new TPlaceholderPhase(parent, "Initial Deployment");
}
TPhaseWindow* MakeProdPhase(TWindow* parent, std::int16_t) {
  return new TPlaceholderPhase(parent, "Production");
}
TPhaseWindow* MakeHQActPhase(TWindow* parent) {
  return new TPlaceholderPhase(parent, "HQ Activation");
}
