#pragma once
// The two dialogs of a live game started by hand: "Interactive Mode : Host Dialog" (host or join) and
// "Choose A Connection" (the host's address, the games found on the local network, "Host" and "Join").

#include <atomic>
#include <string>

#include "comms/SessionList.h"
#include "platform/win/Dialog.h"

namespace platform::net {
class Session;
}
struct TDPlayContext;

constexpr int IdHostSession = 1221, IdJoinSession = 1222;
constexpr int IdSessionList = 1207, IdHostButton = 1208, IdJoinButton = 1209, IdHostAddress = 1210;
constexpr UINT IDT_SESSIONLIST = 1;

// Ends with 1 (Host Session), 0 (Join Session) or IDCANCEL (Escape or the close box: no game).
class THostDlg : public TDialog {
 public:
  explicit THostDlg(TWindow* parent) : TDialog(parent, 1220) {}
  LRESULT EvCommand(UINT id, HWND ctl, UINT notifyCode) override;
};

class TConnectDlg : public TDialog {
 public:
  TConnectDlg(TWindow* parent, platform::net::Session& session, TDPlayContext& context);
  void SetupWindow() override;
  void CleanupWindow() override;
  LRESULT EvCommand(UINT id, HWND ctl, UINT notifyCode) override;
  void EvTimer(UINT timerId) override;
  void CmCancel() override;

  // Fills the list from games found (the probe's answers, or a test's).
  void ShowSessions(std::vector<TFoundSession> found);
  const TSessionList& Sessions() const { return List; }

 private:
  std::string TypedAddress();
  void UpdateButtons();
  void StopTimer();
  void CmHost();
  void CmJoin();

  platform::net::Session& Net;
  TDPlayContext& Context;
  TSessionList List;
  bool TimerOn = false;
  bool Joining = false;
  std::atomic<bool> CancelJoin{false};
};

// THostDlg, then "Choose A Connection": true when the session is hosted or joined.
bool ConnectUsingDialog(platform::net::Session& session, TDPlayContext* context);
