/*
 * Hands out phase windows through one replaceable factory pointer. The free New* functions look up
 * CurrentPhaseFactory at the moment of each call, so a factory installed with SetPhaseFactory
 * serves the very next request. With none installed they reach one shared built-in object, which
 * forwards its arguments unchanged to the Make* functions.
 */
#include "phases/PhaseFactory.h"

namespace {

class BuiltIn final : public PhaseFactory {
 public:
  TPhaseWindow* NewInitDeplPhase(TWindow* parent) override { return MakeInitDeplPhase(parent); }
  TPhaseWindow* NewProdPhase(TWindow* parent, std::int16_t mode) override { return MakeProdPhase(parent, mode); }
  TPhaseWindow* NewHQActPhase(TWindow* parent) override { return MakeHQActPhase(parent); }
  TPhaseWindow* NewMVPhase(TWindow* parent, bool blitz) override { return MakeMVPhase(parent, blitz); }
  TPhaseWindow* NewHQMobPhase(TWindow* parent, bool blitz) override { return MakeHQMobPhase(parent, blitz); }
  TPhaseWindow* NewCombatPhase(TWindow* parent, std::int16_t mode, bool blitz, std::int16_t number) override {
    return MakeCombatPhase(parent, mode, blitz, number);
  }
};

// Null stands for the built-in factory. The pointer is not owned: nothing here deletes an
// installed factory, so it must stay alive until another one replaces it.
PhaseFactory* gFactory = nullptr;

}  // namespace

PhaseFactory& BuiltInPhaseFactory() {
  static BuiltIn factory;
  return factory;
}

PhaseFactory* SetPhaseFactory(PhaseFactory* factory) {
  // The result is never null, even when nothing was installed, so a caller can pass it back later
  // to restore what was there before.
  PhaseFactory* old = gFactory ? gFactory : &BuiltInPhaseFactory();
  gFactory = factory;
  return old;
}

PhaseFactory& CurrentPhaseFactory() {
  return gFactory ? *gFactory : BuiltInPhaseFactory();
}

TPhaseWindow* NewInitDeplPhase(TWindow* parent) {
  return CurrentPhaseFactory().NewInitDeplPhase(parent);
}
TPhaseWindow* NewProdPhase(TWindow* parent, std::int16_t mode) {
  return CurrentPhaseFactory().NewProdPhase(parent, mode);
}
TPhaseWindow* NewHQActPhase(TWindow* parent) {
  return CurrentPhaseFactory().NewHQActPhase(parent);
}
TPhaseWindow* NewMVPhase(TWindow* parent, bool blitz) {
  return CurrentPhaseFactory().NewMVPhase(parent, blitz);
}
TPhaseWindow* NewHQMobPhase(TWindow* parent, bool blitz) {
  return CurrentPhaseFactory().NewHQMobPhase(parent, blitz);
}
TPhaseWindow* NewCombatPhase(TWindow* parent, std::int16_t mode, bool blitz, std::int16_t number) {
  return CurrentPhaseFactory().NewCombatPhase(parent, mode, blitz, number);
}
