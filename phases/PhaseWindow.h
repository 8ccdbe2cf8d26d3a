#pragma once
// The base of every phase window, as far as the main window and the menu use it, and the one that
// exists now.

#include "platform/win/Window.h"

class TPhaseWindow : public TWindow {
 public:
  explicit TPhaseWindow(TWindow* parent) : TWindow(parent) {}
  virtual bool CanUndo() { return false; }  // the phase can take back its last action
  virtual void Undo() {}
};

struct TPhaseState {
  TPhaseWindow* PhaseWin = nullptr;
};
inline TPhaseState gPhase;
inline auto& PhaseWin = gPhase.PhaseWin;
