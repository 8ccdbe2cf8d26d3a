/*
 * Implements the shared life of a phase window, of which PhaseWin names the current one. The
 * constructor registers the window and lays out its area and button column, SetupWindow makes it
 * the receiver of game messages if asked to, and CleanupWindow undoes that and posts WM_NEXTPHASE.
 * The free functions below send, take and refuse phase messages for the derived windows.
 */
#include "phases/PhaseWindow.h"

#include "comms/Comms.h"
#include "comms/MessageLayer.h"
#include "comms/Session.h"
#include "display/AppMessages.h"
#include "display/Layout.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/PromptArea.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"
#include "platform/win/MessageBox.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowSystem.h"

TPhaseWindow::TPhaseWindow(TWindow* parent, bool msgTarget) : TWindow(parent, nullptr) {
  if (PhaseWinExists) {
    FatalError("phasemsg", 500, 0);
    // The old window goes without starting a phase: only this one hands over to the sequencer.
    if (TPhaseWindow* old = PhaseWin) {
      // Both steps come before the delete: CleanupWindow reads Superseded to decide whether to
      // start a next phase, and the destructor compares PhaseWin with the dying window.
      old->Superseded = 1;
      PhaseWin = nullptr;
      platform::DeleteWindowObject(old);
    }
  }
  // Set after the delete above, because the old window's destructor has just put the flag back to
  // 0.
  PhaseWinExists = 1;
  MsgTarget = msgTarget ? 1 : 0;
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = MapWinW + ScrollerW;
  Attr.Y = TitleBarH;
  Attr.W = PhaseWinW;
  Attr.H = SideTopH;
  {
    TScreenDC screen;
    TEXTMETRIC tm;
    GetTextMetrics(screen.GetHDC(), &tm);
    // Room for ten average characters plus 16 pixels: an average width of 7 gives 86. PhaseBtnX
    // then centres that width in the phase area.
    PhaseBtnWidth = tm.tmAveCharWidth * 10 + 16;
  }
  PhaseBtnX = (PhaseWinW - PhaseBtnWidth) / 2;
  PhaseWin = this;
}

TPhaseWindow::~TPhaseWindow() {
  // Only the registered window clears the pointer, and the flag is then derived from it, so the
  // two agree after any destruction.
  if (PhaseWin == this) PhaseWin = nullptr;
  PhaseWinExists = PhaseWin != nullptr ? 1 : 0;
}

void TPhaseWindow::SetupWindow() {
  TWindow::SetupWindow();
  SetBkgndColor(0x808080);
  if (MsgTarget) ::SetMsgHandlerWindow(HWindow);
  SetFocus();
}

void TPhaseWindow::CleanupWindow() {
  // Only the receiver unregisters: a superseded window must not take the registration of the new one.
  if (GetMsgHandlerWindow() == HWindow) ::SetMsgHandlerWindow(0);
  StopBlinkUnit();
  TWindow::CleanupWindow();
  // Posted rather than sent, so the next phase starts from the message loop and not in the middle
  // of this window's teardown.
  if (!Quitting && !Superseded && MainWn) MainWn->PostMessage(WM_NEXTPHASE);
}

bool TPhaseWindow::Find(TEventInfo& ev) {
  using Self = TPhaseWindow;
  static const platform::ResponseTable<Self> table = {
      platform::OnCommand(IDC_ENDPHASE, &Self::CmEndPhase),
      platform::OnMessage(WM_ENDPHASE, &Self::EvEndPhase),
  };
  return table.Find(this, ev) || TWindow::Find(ev);
}

LRESULT TPhaseWindow::EvEndPhase(WPARAM, LPARAM) {
  CloseErrWn();
  CloseWindow(0);
  return 1;
}

void TPhaseWindow::CmEndPhase() {
  // The command counts only while the End Phase button exists; WM_ENDPHASE, which a phase posts to
  // itself, asks to close without that condition.
  TWindow* button = ChildWithId(IDC_ENDPHASE);
  if (!button || !button->HWindow) return;
  CloseErrWn();
  CloseWindow(0);
}

void TPhaseWindow::EvKeyDown(UINT key, UINT, UINT) {
  if (!MapWn) return;
  if (key == VK_F5)
    ShowDPlayDebugWindow(MainWn);
  else
    MapWn->HandleKey(key);
}

int PhaseBox(const char* text, const char* caption, UINT type) {
  return MainWn ? MainWn->MessageBox(text, caption, type) : ::MessageBox(0, text, caption, type);
}

void SendPhaseMsg(std::uint16_t type) {
  const std::uint8_t data[2] = {0, 0};
  SendMsg(type, sizeof data, data);
}

void ConsumePhaseMsg() {
  if (PlayMode == ModeSolitaire) return;
  std::uint16_t type = 0, length = 0;
  GetMsg(&type, &length, nullptr, 0);
}

void ReportBadMsg(const char* tag, std::uint16_t type) {
  // Out of the slot first: a message left there blocks every later one, and both copies would wait.
  TakeSlotMsg(nullptr, nullptr, nullptr, 0);
  ShowBadMsgLine(tag, type);
}

void RejectBadMsg(const char* tag, std::uint16_t type, std::uint16_t length) {
  RejectMsg(tag, type, length);
}
