#include "phases/Sequencer.h"

#include "model/GameHost.h"

void NextGamePhase(TWindow*) {}

const char* GetPhaseStr(std::int16_t step) {
  switch (step) {
    case 1: case 2: case 3: return "Initial Deployment";
    case 5: return "Begin Turn";
    case 7: case 8: return "Production";
    case 15: return "HQ Activation";
    case 16: return "Movement";
    case 17: return "Mobilization";
    case 18: return "Combat";
    case 20: return "Blitz Movement";
    case 22: return "Blitz Mobilization";
    case 23: return "Blitz Combat";
    case 26: return "Supply";
    case 29: return "Turn End";
    default:
      FatalError("GetPhaseStr", step, 0);
      return "Unknown";
  }
}
