/*
 * Runs two small message boxes that close on a click or when their ticks run out. The temporary
 * box stands beside a map hex and, from constructor to destructor, sets the suspend flag and holds
 * the replay. The other box runs modal or modeless, and a new one replaces the modeless box still
 * up. TempMsgDlg and MsgDlg track the live boxes, and the constructors treat a second one as a
 * fatal error.
 */
#include "display/MessageDialogs.h"

#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/TitleBarState.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

namespace {

constexpr int TempTextId = 702;
constexpr int MsgTextId = 602;

}  // namespace

// The text control takes the clicks that land on it, so they are passed to the dialog in its own
// coordinates. The 16-bit casts keep negative coordinates negative.
LRESULT TMsgText::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN && Parent && Parent->HWindow) {
    POINT p{static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
    ::ClientToScreen(HWindow, &p);
    ::ScreenToClient(Parent->HWindow, &p);
    return ::SendMessage(Parent->HWindow, msg, wParam, MAKELPARAM(p.x, p.y));
  }
  return TStatic::WindowProc(msg, wParam, lParam);
}

TPoint TempMsgPlace(const TPoint& hexClient, int hexW) {
  TPoint p = hexClient;
  // The box goes 180 to the left if that leaves x above 0, otherwise one hex width to the right:
  // at the Tac scale x = 200 gives 20, and x = 100 gives 176.
  if (p.x - 180 <= 0)
    p.x += hexW;
  else
    p.x -= 180;
  return p;
}

TTempMsgDlg::TTempMsgDlg(TWindow* parent, const char* text, std::int16_t col, std::int16_t row, std::int16_t ticks)
    : TDialog(parent, 701), TextCtl(new TMsgText(this, TempTextId)) {
  if (TempMsgDlg) FatalError("TTempMsgDlg", 0, 0);
  TempMsgDlg = this;
  SavedSuspend = SuspendFlag;
  SuspendFlag = 1;
  CopyText(Text, text);
  Ticks = ticks;
  // Remembered so that the destructor resumes the replay only if this box stopped it.
  ReplayWasStopped = ReplayStopped() ? 1 : 0;
  TPoint at;
  if (MapWn) {
    TPoint p;
    MapWn->HexToClient({col, row}, p);
    at = TempMsgPlace(p, MapWn->Zoom == ZoomTac ? TacScale.HexW : OpScale.HexW);
    // The place is in the map's client coordinates; the box goes on the screen there.
    MapWn->ClientToScreen(at);
  }
  X = static_cast<std::int16_t>(at.x);
  Y = static_cast<std::int16_t>(at.y);
  if (!ReplayWasStopped) StopReplay(18);
}

TTempMsgDlg::~TTempMsgDlg() {
  if (!ReplayWasStopped) ResumeReplay();
  SuspendFlag = SavedSuspend;
  if (TempMsgDlg == this) TempMsgDlg = nullptr;
}

void TTempMsgDlg::SetupWindow() {
  TDialog::SetupWindow();
  // The zero size is ignored under SWP_NOSIZE; just the position changes.
  SetWindowPos(0, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  TextCtl->SetText(Text);
  TimerId = static_cast<std::uint16_t>(SetTimer(IDT_TEMPMSG, 400));
  if (TimerId != IDT_TEMPMSG) FatalError("Temp Timer fault", 0, 0);
}

void TTempMsgDlg::CleanupWindow() {
  if (TimerId) KillTimer(TimerId);
  TimerId = 0;
  TDialog::CleanupWindow();
}

void TTempMsgDlg::EvTimer(UINT) {
  // With a 400 ms timer, 5 ticks close the box after about 2 seconds; a count of 1 or less closes
  // it at the first tick.
  if (TimerId && --Ticks <= 0) CloseWindow(IDCANCEL);
}

void TTempMsgDlg::EvLButtonDown(UINT, const TPoint&) { CloseWindow(IDCANCEL); }

TMGMsgDlg::TMGMsgDlg(TWindow* parent, const char* text, int seconds)
    : TDialog(parent, 601), TextCtl(new TMsgText(this, MsgTextId)) {
  if (MsgDlg) FatalError("TMGMsgDlg", 0, 0);
  CopyText(Text, text);
  // Two ticks a second matches the 500 ms period: 3 seconds give 6 ticks, which last about 2.4
  // seconds at the 400 ms period. Zero starts no timer, and the box waits for a click.
  Ticks = static_cast<std::int16_t>(2 * seconds);
}

TMGMsgDlg::~TMGMsgDlg() {
  if (MsgDlg == this) MsgDlg = nullptr;
}

void TMGMsgDlg::SetupWindow() {
  TDialog::SetupWindow();
  TextCtl->SetText(Text);
  const UINT period = (LocalSide == PhasingSide || PlayMode != ModeInteractive) ? 500 : 400;
  if (Ticks != 0) SetTimer(IDT_MSGDLG, period);
}

void TMGMsgDlg::CleanupWindow() {
  KillTimer(IDT_MSGDLG);
  TDialog::CleanupWindow();
}

void TMGMsgDlg::EvTimer(UINT) {
  if (--Ticks <= 0) CloseWindow(IDCANCEL);
}

void TMGMsgDlg::EvLButtonDown(UINT, const TPoint&) { CloseWindow(IDCANCEL); }

void RunTempMsgDlg(const char* text, std::int16_t col, std::int16_t row, std::int16_t ticks) {
  // The temporary lives until Execute returns, then its destructor restores the suspend flag and
  // the replay.
  TTempMsgDlg(MainWn, text, col, row, ticks).Execute();
}

void ShowTimedMsgDlg(const char* text, int seconds, bool modal) {
  if (MsgDlg) {
    // The modeless box goes with its window; one without a window is deleted here.
    TMGMsgDlg* old = MsgDlg;
    // Cleared before the old box goes, so the next constructor finds no live box and the old
    // destructor, whenever it runs, leaves a newer pointer alone.
    MsgDlg = nullptr;
    if (old->HWindow)
      old->Destroy();
    else
      platform::DeleteWindowObject(old);
  }
  if (!modal) {
    MsgDlg = new TMGMsgDlg(MainWn, text, seconds);
    // The modeless box deletes itself on closing, and its destructor then clears MsgDlg. The modal
    // box below is never stored there.
    MsgDlg->SetFlag(wfDeleteOnClose);
    MsgDlg->Create();
    return;
  }
  TMGMsgDlg(MainWn, text, seconds).Execute();
}
