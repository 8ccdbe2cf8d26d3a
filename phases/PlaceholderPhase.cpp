/*
 * Shows a window with a single End Phase button, whose command the base class handles. SetupWindow
 * names the phasing side and the phase in the title bar and adds a notice, which the destructor
 * takes away again. A game message arriving here goes to ReportBadMsg, which empties the slot so
 * that later messages can still come in.
 */
#include "phases/PlaceholderPhase.h"

#include <cstdio>

#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "display/TitleBar.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "platform/win/Button.h"

TPlaceholderPhase::TPlaceholderPhase(TWindow* parent, const char* phaseName)
    : TPhaseWindow(parent, true), PhaseName(phaseName ? phaseName : "") {
  new TButton(this, IDC_ENDPHASE, "End Phase", PhaseBtnX, PhaseBtnRow1, PhaseBtnWidth, PhaseBtnHeight);
}

TPlaceholderPhase::~TPlaceholderPhase() {
  if (!Quitting) ClearTitleMsg1();
}

void TPlaceholderPhase::SetupWindow() {
  TPhaseWindow::SetupWindow();
  char text[40];
  // snprintf cuts the title to fit the 40 bytes, terminator included, so a long phase name is
  // shortened.
  std::snprintf(text, sizeof text, "%s %s", PhasingSide == SideSoviet ? "Soviet" : "German", PhaseName.c_str());
  SetTitleBarPhase(TitleBar, text, true);
  SetTitleMsg1(NotInThisBuild);
}

bool TPlaceholderPhase::Find(TEventInfo& ev) {
  using Self = TPlaceholderPhase;
  static const platform::ResponseTable<Self> table = {
      platform::OnMessage(WM_GAMEMSG, &Self::EvGameMsg),
  };
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

LRESULT TPlaceholderPhase::EvGameMsg(WPARAM type, LPARAM) {
  ReportBadMsg(PhaseName.c_str(), static_cast<std::uint16_t>(type));
  return 1;
}
