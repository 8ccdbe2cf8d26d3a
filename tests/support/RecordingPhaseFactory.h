#pragma once
// A phase factory for tests of the sequencer: it records what was asked for ("InitDepl", "Prod 2",
// "HQAct", "MV blitz", "HQMob", "Combat 1 blitz 3") and makes the placeholder window, which the test
// ends with EndPhase (the menu's "End Phase").
//
//   mgtest::RecordingPhaseFactory factory;   // installs itself, puts the old one back at the end

#include <cstdint>
#include <string>
#include <vector>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "model/ModelState.h"
#include "phases/PhaseFactory.h"
#include "phases/PlaceholderPhase.h"
#include "platform/win/User.h"

namespace mgtest {

class RecordingPhaseFactory : public PhaseFactory {
 public:
  RecordingPhaseFactory() { old_ = SetPhaseFactory(this); }
  ~RecordingPhaseFactory() override { SetPhaseFactory(old_ == &BuiltInPhaseFactory() ? nullptr : old_); }

  std::vector<std::string> Made;

  TPhaseWindow* NewInitDeplPhase(TWindow* parent) override { return Make(parent, "InitDepl", "Initial Deployment"); }
  TPhaseWindow* NewProdPhase(TWindow* parent, std::int16_t mode) override {
    return Make(parent, "Prod " + std::to_string(mode), "Production");
  }
  TPhaseWindow* NewHQActPhase(TWindow* parent) override { return Make(parent, "HQAct", "HQ Activation"); }
  TPhaseWindow* NewMVPhase(TWindow* parent, bool blitz) override {
    return Make(parent, blitz ? "MV blitz" : "MV", blitz ? "Blitz Movement" : "Movement");
  }
  TPhaseWindow* NewHQMobPhase(TWindow* parent, bool blitz) override {
    return Make(parent, blitz ? "HQMob blitz" : "HQMob", blitz ? "Blitz Mobilization" : "Mobilization");
  }
  TPhaseWindow* NewCombatPhase(TWindow* parent, std::int16_t mode, bool blitz, std::int16_t number) override {
    return Make(parent, "Combat " + std::to_string(mode) + (blitz ? " blitz " : " ") + std::to_string(number),
                blitz ? "Blitz Combat" : "Combat");
  }

 private:
  TPhaseWindow* Make(TWindow* parent, const std::string& what, const char* name) {
    Made.push_back(what);
    return new TPlaceholderPhase(parent, name);
  }
  PhaseFactory* old_ = nullptr;
};

// Makes the next step of the sequencer the movement of an active HQ, so that a test of one phase
// window sees its end hand over: the factory then records "MV" and nothing else runs.
inline void NextStepIsMovement() {
  for (int s = 0; s < 2; ++s) {
    SideInfo[s] = TSideRec{1, 0, 0, 1, 1};
    Units[s][1].Uid = 1;
    Units[s][1].Type = UnitHQ;
    Units[s][1].HQActive = 1;
  }
  GameStep = 16;
}

// The menu's "End Phase" on the current phase window (on the window thread).
inline void EndPhase() {
  if (const HWND phase = GetMsgHandlerWindow()) ::PostMessage(phase, WM_ENDPHASE, 0, 0);
}

}  // namespace mgtest
