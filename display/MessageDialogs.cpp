#include "display/MessageDialogs.h"

#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/TitleBarState.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"
#include "platform/win/Button.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowSystem.h"

namespace {

constexpr int TempW = 176, TempH = 72;   // 101 x 36 dialog units of the system font
constexpr int MsgW = 329, MsgH = 196;    // 188 x 98 dialog units

void SunkenText(TDC& dc, const TRect& r, const char* text) {
  SetBkMode(dc, TRANSPARENT);
  TRect inner = r;
  dc.SelectStockObject(BLACK_PEN);
  dc.MoveTo(r.left, r.bottom - 1);
  dc.LineTo(r.left, r.top);
  dc.LineTo(r.right, r.top);
  dc.RestorePen();
  dc.SelectStockObject(WHITE_PEN);
  dc.MoveTo(r.right - 1, r.top + 1);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.left, r.bottom - 1);
  dc.RestorePen();
  inner.left += 3;
  inner.right -= 3;
  inner.top += 2;
  DrawText(dc, text, -1, &inner, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

// Runs the window modally on the main window until it is gone.
void RunModal(TWindow* w) {
  TWindow* owner = MainWn;
  const bool wasEnabled = owner && owner->HWindow && owner->IsWindowEnabled();
  if (wasEnabled) owner->EnableWindow(false);
  if (w->Create()) platform::RunModalLoop([w] { return !w->HWindow; });
  if (wasEnabled && owner->HWindow) owner->EnableWindow(true);
}

}  // namespace

TPoint TempMsgPlace(const TPoint& hexClient, int hexW) {
  TPoint p = hexClient;
  if (p.x - 180 <= 0)
    p.x += hexW;
  else
    p.x -= 180;
  return p;
}

TTempMsgDlg::TTempMsgDlg(TWindow* parent, const char* text, std::int16_t col, std::int16_t row, std::int16_t ticks)
    : TWindow(parent) {
  if (TempMsgDlg) FatalError("TTempMsgDlg", 0, 0);
  TempMsgDlg = this;
  SavedSuspend = SuspendFlag;
  SuspendFlag = 1;
  CopyText(Text, text);
  Ticks = ticks;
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
  Attr.Style = WS_POPUP | WS_DLGFRAME | WS_VISIBLE;
  Attr.X = X;
  Attr.Y = Y;
  Attr.W = TempW;
  Attr.H = TempH;
  if (!ReplayWasStopped) StopReplay(18);
}

TTempMsgDlg::~TTempMsgDlg() {
  if (!ReplayWasStopped) ResumeReplay();
  SuspendFlag = SavedSuspend;
  if (TempMsgDlg == this) TempMsgDlg = nullptr;
}

void TTempMsgDlg::SetupWindow() {
  TWindow::SetupWindow();
  SetBkgndColor(0xC0C0C0);
  TimerId = static_cast<std::uint16_t>(SetTimer(IDT_TEMPMSG, 400));
  if (TimerId != IDT_TEMPMSG) FatalError("Temp Timer fault", 0, 0);
}

void TTempMsgDlg::CleanupWindow() {
  if (TimerId) KillTimer(TimerId);
  TimerId = 0;
  TWindow::CleanupWindow();
}

void TTempMsgDlg::Paint(TDC& dc, bool, TRect&) {
  const TRect client = GetClientRect();
  SunkenText(dc, TRect(10, 12, client.right - 10, client.bottom - 8), Text);
}

void TTempMsgDlg::EvTimer(UINT) {
  if (TimerId && --Ticks <= 0) Destroy();
}

void TTempMsgDlg::EvLButtonDown(UINT, const TPoint&) { Destroy(); }

TMGMsgDlg::TMGMsgDlg(TWindow* parent, const char* text, int seconds) : TWindow(parent) {
  if (MsgDlg) FatalError("TMGMsgDlg", 0, 0);
  CopyText(Text, text);
  Ticks = static_cast<std::int16_t>(2 * seconds);
  Attr.Style = WS_POPUP | WS_BORDER | WS_VISIBLE;
  Attr.W = MsgW;
  Attr.H = MsgH;
  Attr.X = (GetSystemMetrics(SM_CXSCREEN) - MsgW) / 2;
  Attr.Y = (GetSystemMetrics(SM_CYSCREEN) - MsgH) / 2;
  new TButton(this, 1, "OK", 122, 152, 88, 28, true);
}

TMGMsgDlg::~TMGMsgDlg() {
  if (MsgDlg == this) MsgDlg = nullptr;
}

void TMGMsgDlg::SetupWindow() {
  TWindow::SetupWindow();
  SetBkgndColor(0xC0C0C0);
  const UINT period = (LocalSide == PhasingSide || PlayMode != ModeInteractive) ? 500 : 400;
  if (Ticks != 0) SetTimer(IDT_MSGDLG, period);
}

void TMGMsgDlg::CleanupWindow() {
  KillTimer(IDT_MSGDLG);
  TWindow::CleanupWindow();
}

void TMGMsgDlg::Paint(TDC& dc, bool, TRect&) {
  // The etched frame around the text.
  dc.SelectStockObject(NULL_BRUSH);
  TPen grey(TColor::Gray);
  dc.SelectObject(grey);
  dc.Rectangle(14, 18, 315, 128);
  dc.RestorePen();
  dc.SelectStockObject(WHITE_PEN);
  dc.Rectangle(15, 19, 316, 129);
  dc.RestorePen();
  dc.RestoreBrush();
  SetBkMode(dc, TRANSPARENT);
  TRect r(28, 32, 301, 114);
  DrawText(dc, Text, -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void TMGMsgDlg::EvTimer(UINT) {
  if (--Ticks <= 0) Destroy();
}

void TMGMsgDlg::EvLButtonDown(UINT, const TPoint&) { Destroy(); }

LRESULT TMGMsgDlg::EvCommand(UINT id, HWND ctl, UINT notifyCode) {
  if (id == 1) {
    Destroy();
    return 0;
  }
  return TWindow::EvCommand(id, ctl, notifyCode);
}

void RunTempMsgDlg(const char* text, std::int16_t col, std::int16_t row, std::int16_t ticks) {
  auto* box = new TTempMsgDlg(MainWn, text, col, row, ticks);
  RunModal(box);
  platform::DeleteWindowObject(box);
}

void ShowTimedMsgDlg(const char* text, int seconds, bool modal) {
  if (MsgDlg) {
    // The modeless box goes with its window; one without a window is deleted here.
    TMGMsgDlg* old = MsgDlg;
    MsgDlg = nullptr;
    if (old->HWindow)
      old->Destroy();
    else
      platform::DeleteWindowObject(old);
  }
  if (!modal) {
    MsgDlg = new TMGMsgDlg(MainWn, text, seconds);
    MsgDlg->SetFlag(wfDeleteOnClose);
    MsgDlg->Create();
    return;
  }
  auto* box = new TMGMsgDlg(MainWn, text, seconds);
  RunModal(box);
  platform::DeleteWindowObject(box);
}
