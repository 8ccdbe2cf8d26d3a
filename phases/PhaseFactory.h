#pragma once
// Where the sequencer gets the phase windows that other parts of the game build: the deployment,
// production and HQ activation windows, movement and mobilization, combat. Each New* makes the
// window object (the sequencer creates its window at once). The makers go through an installed
// factory so tests can record what the sequencer asks for; the built-in one calls the Make*
// functions, each in the file of the phase's own code.

#include <cstdint>

class TWindow;
class TPhaseWindow;

class PhaseFactory {
 public:
  virtual ~PhaseFactory() = default;
  virtual TPhaseWindow* NewInitDeplPhase(TWindow* parent) = 0;
  virtual TPhaseWindow* NewProdPhase(TWindow* parent, std::int16_t mode) = 0;
  virtual TPhaseWindow* NewHQActPhase(TWindow* parent) = 0;
  virtual TPhaseWindow* NewMVPhase(TWindow* parent, bool blitz) = 0;
  virtual TPhaseWindow* NewHQMobPhase(TWindow* parent, bool blitz) = 0;
  virtual TPhaseWindow* NewCombatPhase(TWindow* parent, std::int16_t mode, bool blitz, std::int16_t number) = 0;
};

PhaseFactory& BuiltInPhaseFactory();
// Installs a factory (null puts the built-in one back); returns the one it replaces.
PhaseFactory* SetPhaseFactory(PhaseFactory* factory);
PhaseFactory& CurrentPhaseFactory();

TPhaseWindow* NewInitDeplPhase(TWindow* parent);
TPhaseWindow* NewProdPhase(TWindow* parent, std::int16_t mode);
TPhaseWindow* NewHQActPhase(TWindow* parent);
TPhaseWindow* NewMVPhase(TWindow* parent, bool blitz);
TPhaseWindow* NewHQMobPhase(TWindow* parent, bool blitz);
TPhaseWindow* NewCombatPhase(TWindow* parent, std::int16_t mode, bool blitz, std::int16_t number);

// The built-in makers: phases/NewDeploymentPhases.cpp, NewMovementPhases.cpp, NewCombatPhase.cpp.
TPhaseWindow* MakeInitDeplPhase(TWindow* parent);
TPhaseWindow* MakeProdPhase(TWindow* parent, std::int16_t mode);
TPhaseWindow* MakeHQActPhase(TWindow* parent);
TPhaseWindow* MakeMVPhase(TWindow* parent, bool blitz);
TPhaseWindow* MakeHQMobPhase(TWindow* parent, bool blitz);
TPhaseWindow* MakeCombatPhase(TWindow* parent, std::int16_t mode, bool blitz, std::int16_t number);
