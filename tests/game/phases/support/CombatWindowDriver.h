#pragma once
// Driving the combat window on the main window from the test thread: open it, click units and
// buttons, and wait each time until it is between handlers and out of every pause.

#include <cstdint>

#include "display/AppMessages.h"
#include "phases/CombatPhase.h"
#include "phases/CombatState.h"
#include "tests/game/display/support/AppFixture.h"

namespace mgtest {

class CombatWindowDriver : public AppFixture {
 protected:
  static TCombatPhase* Win() { return dynamic_cast<TCombatPhase*>(PhaseWin); }
  void Open(std::int16_t mode = CombatModeLocal) {
    Drive().Call([mode] {
      auto* w = new TCombatPhase(MainWn, mode, false, 1);
      w->Create();
    });
    Settle();
  }
  void Settle() {
    // Between handlers and out of every pause (a pause disables the main window).
    Drive().RunUntil([] { return !PhaseWin || (PhaseWin->HandlerDepth() == 0 && MainWn->IsWindowEnabled()); },
                     60 * 1000);
  }
  std::uint16_t State() {
    return Drive().Get([] { return Win() ? Win()->CombatState : std::uint16_t{0}; });
  }
  void ClickUnit(TUnitRec* u) {
    Drive().Call([u] { PhaseWin->PostMessage(WM_UNITCLICK, 0, reinterpret_cast<LPARAM>(u)); });
    Settle();
  }
  void Button(int id) {
    Drive().Call([id] { PhaseWin->PostMessage(WM_COMMAND, id, 0); });
    Settle();
  }
};

}  // namespace mgtest
