/*
 * Holds the caller in a hidden modal dialog until the message in flight is acknowledged, the
 * opponent leaves or the attempt fails. InWaitForAckProc runs one dialog per attempt, whose timer
 * ticks, or a call to Wake, end it with a result code. Messages are still handled meanwhile, so
 * waits can nest: Innermost and Outer link them as a stack, and AckWaitDepth in the message layer
 * counts them.
 */
#include "comms/SendMsgDlg.h"

#include <cstdio>

#include "comms/MsgEvents.h"

#include "comms/Session.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "model/GameHost.h"
#include "phases/Sequencer.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Styles.h"
#include "platform/win/User.h"

namespace {

TSendMsgDlg* Innermost = nullptr;

int MainBox(const char* text, const char* caption, UINT type) {
  return MainWindowBox(text, caption, type);
}

// The message in flight has no one to answer it.
bool OpponentHasLeft() {
  // Until this is set again, InWaitForAckProc returns at once instead of waiting for an answer
  // that cannot come.
  gMessageLayer.WaitingForAck = 0;
  if (!Quitting &&
      MainBox("Your opponent has left the game.\nQuit the game?", "Remote Game", MB_YESNO | MB_ICONQUESTION) == IDYES)
    QuitGame();
  // False whichever button was pressed, because the message was not acknowledged.
  return false;
}

}  // namespace

TSendMsgDlg::TSendMsgDlg(TWindow* parent) : TDialog(parent, "DELAYDLG") {
  Outer = Innermost;
  Innermost = this;
  // The first wait gets depth 1 and one nested in it 2. EvTimer compares this with the live count,
  // so the outer wait pauses until the inner destructor lowers it again.
  Depth = ++gMessageLayer.AckWaitDepth;
}

TSendMsgDlg::~TSendMsgDlg() {
  if (Innermost == this) Innermost = Outer;
  --gMessageLayer.AckWaitDepth;
}

void TSendMsgDlg::SetupWindow() {
  TDialog::SetupWindow();
  ShowWindow(SW_HIDE);
  EnableWindow(false);
  // Wait has to be started before the timer and the test below, which both read it.
  AckWaitStart(gMessageLayer, Wait);
  TimerOn = SetTimer(IDT_ACKWAIT, 100) != 0;
  // An answer that came before the wait began.
  if (AckWaitDone(gMessageLayer, Wait.Target)) EndDialog(Acked);
}

void TSendMsgDlg::CleanupWindow() {
  if (TimerOn) KillTimer(IDT_ACKWAIT);
  TimerOn = false;
  TDialog::CleanupWindow();
}

void TSendMsgDlg::EvTimer(UINT timerId) {
  if (timerId != IDT_ACKWAIT || Ended) return;
  if (Depth != gMessageLayer.AckWaitDepth) return;  // a wait inside this one runs
  switch (AckWaitTick(gMessageLayer, Wait)) {
    case AckWaitStep::Waiting: return;
    case AckWaitStep::Acked: EndDialog(Acked); return;
    case AckWaitStep::Failed:
      GaveUp = true;
      EndDialog(Failed);
      return;
    case AckWaitStep::OpponentLeft: EndDialog(OpponentLeft); return;
    case AckWaitStep::ResendFailed:
      FatalError("GameComX", 57, 0);
      GaveUp = true;
      EndDialog(Failed);
      return;
  }
}

void TSendMsgDlg::Wake() {
  // The constructor makes this the innermost wait before its window exists. A wake in that gap
  // does nothing, and the test at the end of SetupWindow catches the answer.
  if (!Ended && HWindow && AckWaitDone(gMessageLayer, Wait.Target)) EndDialog(Acked);
}

void WakeAckWait() {
  if (Innermost) Innermost->Wake();
}

// Returns true when the message is acknowledged or none was waiting, and false when the opponent
// has left, the program is quitting or the player declines a retry. Each retry builds a new dialog
// and so starts a fresh wait.
bool InWaitForAckProc() {
  TMsgEndpoint& ep = gMessageLayer;
  if (!ep.WaitingForAck.load(std::memory_order_acquire)) return true;
  if (!ep.RemotePresent()) return OpponentHasLeft();
  const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  for (;;) {
    int result = TSendMsgDlg::Failed;
    bool gaveUp = false;
    {
      // The inner scope destroys the dialog before WakeAckWait is called below, so that Innermost
      // is by then the outer wait.
      TSendMsgDlg dlg(MainWn);
      result = dlg.Execute();
      gaveUp = dlg.GaveUp;
    }
    SetCursor(previous);
    {
      char text[80];
      std::snprintf(text, sizeof text, "wait for %d ended: %d", static_cast<int>(ep.AwaitSeq.load()), result);
      TraceMsg(text);
    }
    // An outer wait whose message was answered meanwhile ends now, not at its next tick.
    WakeAckWait();
    if (result == TSendMsgDlg::Acked) return true;
    if (Quitting) return false;
    if (result == TSendMsgDlg::OpponentLeft) return OpponentHasLeft();
    // Broken off by the program's quit request (which goes on to the outer loops): no failure to ask about.
    if (!gaveUp) return false;
    ShowDPlayDebugWindow(MainWn);
    DebugPrint(">>> Problem sending msg:\r\n");
    DebugHexDump(ep.SendMsgBuf, ep.SendMsgLen);
    DebugPrint(FormatComStats(ep).c_str());
    if (MainBox("Communications failure\nRetry?", "Com Error", MB_YESNO) != IDYES) break;
    SetCursor(LoadCursor(0, IDC_WAIT));
  }
  // Reached only when the player did not choose to retry.
  QuitGame();
  return false;
}
