// The deployment, production and HQ activation windows.
#include "phases/HQActPhase.h"
#include "phases/InitDeplPhase.h"
#include "phases/PhaseFactory.h"
#include "phases/ProdPhase.h"

// Each call returns a newly allocated window under the given parent; only the production window
// takes a mode, passed on unchanged.
TPhaseWindow* MakeInitDeplPhase(TWindow* parent) { return new TInitDeplPhase(parent); }
TPhaseWindow* MakeProdPhase(TWindow* parent, std::int16_t mode) { return new TProdPhase(parent, mode); }
TPhaseWindow* MakeHQActPhase(TWindow* parent) { return new THQActPhase(parent); }
