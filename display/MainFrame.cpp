/*
 * Passes frame-level events on to the windows inside: keys go to the map, and the end of the
 * desktop session goes to the main window, or straight to a quit when there is none.
 */
#include "display/MainFrame.h"

#include "comms/Session.h"
#include "display/Map.h"
#include "display/MainWindow.h"
#include "platform/win/ResponseTable.h"
#include "platform/win/VirtualKeys.h"

TMainFrameWin::TMainFrameWin(TWindow* parent, const char* title, TWindow* client)
    : TFrameWindow(parent, title, client) {}

TMainFrameWin::~TMainFrameWin() {
  // Clears the global only if it still names this frame.
  if (FrameWn == this) FrameWn = nullptr;
}

void TMainFrameWin::EvKeyDown(UINT key, UINT, UINT) {
  if (key == VK_F5)
    ShowDPlayDebugWindow(this);
  else if (MapWn)
    MapWn->HandleKey(key);
}

bool TMainFrameWin::Find(TEventInfo& ev) {
  static const platform::ResponseTable<TMainFrameWin> table = {
      platform::OnMessage(WM_ENDSESSION, &TMainFrameWin::EvEndSession),
  };
  return table.Find(this, ev) || TFrameWindow::Find(ev);
}

LRESULT TMainFrameWin::EvEndSession(WPARAM ending, LPARAM) {
  // A zero ending means the session goes on after all.
  if (!ending) return 0;
  if (MainWn)
    MainWn->EndSession();
  else
    PostQuitMessage(0);
  return 0;
}
