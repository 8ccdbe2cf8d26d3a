#pragma once
// The window of a phase whose code is not in this build: the title bar names the phase and says so,
// "End Phase" goes on to the next step. It changes, sends and saves nothing.

#include <string>

#include "phases/PhaseWindow.h"

class TPlaceholderPhase : public TPhaseWindow {
 public:
  // phaseName: what the title bar shows, as "Movement" or "Blitz Combat".
  TPlaceholderPhase(TWindow* parent, const char* phaseName);
  ~TPlaceholderPhase() override;
  void SetupWindow() override;
  bool CanClose() override { return true; }
  bool Find(TEventInfo& ev) override;
  LRESULT EvGameMsg(WPARAM type, LPARAM);

  std::string PhaseName;
};

constexpr const char* NotInThisBuild = "Not in this build";
