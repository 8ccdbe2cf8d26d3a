/*
 * Asks the player to host or join a live game and leaves the given Session hosting or connected.
 * ConnectUsingDialog runs the first dialog for a choice, then the second, where either button may
 * still be pressed and sets IsHost anew. While the second dialog is open, a timer copies the
 * network probe's finds into the list. A join runs its own message loop inside the button handler,
 * so other commands can arrive meanwhile; Joining and CancelJoin keep them apart.
 */
#include "comms/ConnectDlg.h"

#include "comms/DPlaySession.h"
#include "comms/LanProbe.h"
#include "display/CenteredWindow.h"
#include "display/MainWindow.h"
#include "platform/net/NetSession.h"
#include "platform/win/ControlMessages.h"
#include "platform/win/ListBox.h"
#include "platform/win/Messages.h"
#include "platform/win/User.h"

namespace {
// CmJoin's loop has no clock of its own; it relies on the session to report Failed by this limit.
constexpr int JoinTimeLimitMs = 10000;
}

LRESULT THostDlg::EvCommand(UINT id, HWND ctl, UINT notifyCode) {
  if (id == IdHostSession) {
    EndDialog(1);
    return 0;
  }
  if (id == IdJoinSession) {
    EndDialog(0);
    return 0;
  }
  return TDialog::EvCommand(id, ctl, notifyCode);
}

TConnectDlg::TConnectDlg(TWindow* parent, platform::net::Session& session, TDPlayContext& context)
    : TDialog(parent, 1202), Net(session), Context(context) {}

void TConnectDlg::SetupWindow() {
  TDialog::SetupWindow();
  CentreWindowOnScreen(*this);
  // 255 characters plus the end byte fill TypedAddress's 256-byte buffer.
  SendDlgItemMessage(IdHostAddress, EM_LIMITTEXT, 255, 0);
  UpdateButtons();
  // The local network is asked only while this dialog is open.
  if (LanProbeEnabled()) {
    StartLanProbe(SessionPort());
    TimerOn = SetTimer(IDT_SESSIONLIST, 1000) != 0;
  }
}

// May be called again: CmHost and CmJoin stop the timer before ending the dialog, and
// CleanupWindow calls this once more.
void TConnectDlg::StopTimer() {
  if (TimerOn) KillTimer(IDT_SESSIONLIST);
  TimerOn = false;
}

void TConnectDlg::CleanupWindow() {
  StopTimer();
  StopLanProbe();
  TDialog::CleanupWindow();
}

void TConnectDlg::EvTimer(UINT timerId) {
  if (timerId != IDT_SESSIONLIST) return;
  ShowSessions(LanProbeFound());
}

void TConnectDlg::ShowSessions(std::vector<TFoundSession> found) {
  List.Refresh(std::move(found));
  const HWND box = GetItemHandle(IdSessionList);
  ::SendMessage(box, LB_RESETCONTENT, 0, 0);
  // Rows are added in the order of List, since EvCommand passes the list box index straight to
  // List.Select.
  for (const TFoundSession& s : List.Entries()) {
    const std::string row = s.Name + (s.Room ? "" : " (full)");
    ::SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  }
  ::SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(List.Selected()), 0);
  // Setting the selection from code sends no LBN_SELCHANGE, so the buttons are updated here.
  UpdateButtons();
}

std::string TConnectDlg::TypedAddress() {
  char text[256] = {};
  GetDlgItemText(HWindow, IdHostAddress, text, sizeof text);
  return text;
}

void TConnectDlg::UpdateButtons() {
  ::EnableWindow(GetItemHandle(IdHostButton), TRUE);
  ::EnableWindow(GetItemHandle(IdJoinButton), JoinEnabled(TypedAddress(), List) ? TRUE : FALSE);
}

LRESULT TConnectDlg::EvCommand(UINT id, HWND ctl, UINT notifyCode) {
  switch (id) {
    case IdHostAddress:
      if (notifyCode == EN_CHANGE) UpdateButtons();
      return 0;
    case IdSessionList:
      if (notifyCode == LBN_SELCHANGE) {
        List.Select(static_cast<int>(SendDlgItemMessage(IdSessionList, LB_GETCURSEL)));
        UpdateButtons();
      }
      return 0;
    case IdHostButton:
      if (!Joining) CmHost();
      return 0;
    case IdJoinButton:
      if (!Joining) CmJoin();
      return 0;
    default: break;
  }
  return TDialog::EvCommand(id, ctl, notifyCode);
}

void TConnectDlg::CmCancel() {
  if (Joining) {
    // CmJoin is still running below this call, so only a mark is left: its loop sees it and stops,
    // and the dialog is not ended from under it.
    CancelJoin = true;
    return;
  }
  StopTimer();
  EndDialog(0);
}

void TConnectDlg::CmHost() {
  // A port typed in the address box is the one to listen on.
  std::uint16_t port = SessionPort();
  std::string host, why;
  const std::string typed = TypedAddress();
  // Only text with a colon is parsed; the host part is dropped, since hosting passes an empty
  // address.
  if (typed.find(':') != std::string::npos && !ParseHostAddress(typed, port, &host, &port, &why)) {
    ShowDPlayError("Could not host session because of error 0x%08X", NetErrHost, why);
    return;
  }
  why = Net.Host("", port, SessionPlayerName());
  if (!why.empty()) {
    Net.Close();
    ShowDPlayError("Could not host session because of error 0x%08X", NetErrHost, why);
    return;
  }
  StopTimer();
  Context.IsHost = 1;
  EndDialog(1);
}

void TConnectDlg::CmJoin() {
  std::string host, why;
  std::uint16_t port = SessionPort();
  const std::string typed = TypedAddress();
  // A typed address wins over the selected game.
  if (!typed.empty()) {
    if (!ParseHostAddress(typed, port, &host, &port, &why)) {
      ShowDPlayError("Could not join session because of error 0x%08X", NetErrJoin, why);
      return;
    }
  } else if (const TFoundSession* s = List.SelectedSession()) {
    // Copied before the loop below, where a timer tick can refresh List and replace its entries.
    host = s->Addr;
    port = s->Port;
  } else {
    return;
  }
  why = Net.BeginJoin(host, port, SessionPlayerName(), JoinTimeLimitMs);
  if (why.empty()) {
    // The dialog keeps answering (Escape cancels) while the connect runs within its time limit.
    Joining = true;
    // An earlier cancelled try leaves this set.
    CancelJoin = false;
    for (;;) {
      platform::net::JoinState st = Net.JoinStep(50, &why);
      if (st == platform::net::JoinState::Connected) break;
      if (st == platform::net::JoinState::Failed) break;
      MSG msg;
      while (::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
      if (CancelJoin) {
        why = "cancelled";
        break;
      }
    }
    Joining = false;
    // The peer decides, not the way the loop ended. Without one, a failure or a cancel goes on to
    // the close and the error box, as does a join that could not begin.
    if (Net.HasPeer()) {
      StopTimer();
      Context.IsHost = 0;
      EndDialog(1);
      return;
    }
  }
  Net.Close();
  ShowDPlayError("Could not join session because of error 0x%08X", NetErrJoin, why);
}

bool ConnectUsingDialog(platform::net::Session& session, TDPlayContext* context) {
  TWindow* owner = MainWn;
  const int choice = THostDlg(owner).Execute();
  // Escape cancels: hosting is a choice the player makes with its button.
  if (choice != 0 && choice != 1) return false;
  context->IsHost = static_cast<std::uint32_t>(choice);
  TConnectDlg dlg(owner, session, *context);
  return dlg.Execute() == 1;
}
