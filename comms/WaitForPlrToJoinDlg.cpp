/*
 * Checks the message layer every 250 ms from a modal dialog until the remote player is present.
 * WaitForPlayerToJoin skips the dialog if the player is already there, and otherwise returns true
 * for result 1 (joined), not for 2 (cancelled).
 */
#include "comms/WaitForPlrToJoinDlg.h"

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/CenteredWindow.h"

void TWaitForPlrToJoinDlg::SetupWindow() {
  TDialog::SetupWindow();
  CentreWindowOnScreen(*this);
  TimerOn = SetTimer(IDT_JOINWAIT, 250) != 0;
}

void TWaitForPlrToJoinDlg::CleanupWindow() {
  if (TimerOn) KillTimer(IDT_JOINWAIT);
  TimerOn = 0;
  TDialog::CleanupWindow();
}

void TWaitForPlrToJoinDlg::CmCancel() {
  if (TimerOn) KillTimer(IDT_JOINWAIT);
  // Cleared so that CleanupWindow does not kill the timer again.
  TimerOn = 0;
  EndDialog(2);
}

void TWaitForPlrToJoinDlg::EvTimer(UINT timerId) {
  if (timerId != IDT_JOINWAIT || !gMessageLayer.RemotePresent()) return;
  KillTimer(IDT_JOINWAIT);
  TimerOn = 0;
  EndDialog(1);
}

namespace msglayer {
bool WaitForPlayerToJoin(TWindow* parent) {
  if (gMessageLayer.RemotePresent()) return true;
  return TWaitForPlrToJoinDlg(parent).Execute() == 1;
}
}  // namespace msglayer
