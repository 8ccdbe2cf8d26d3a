// The movement and mobilization windows, each also as its blitz phase.
#include "phases/HQMobPhase.h"
#include "phases/MVPhase.h"
#include "phases/PhaseFactory.h"

TPhaseWindow* MakeMVPhase(TWindow* parent, bool blitz) {
  return new TMVPhase(parent, blitz);
}
TPhaseWindow* MakeHQMobPhase(TWindow* parent, bool blitz) {
  return new THQMobPhase(parent, blitz);
}
