#pragma once
// The maximised frame "MossGrove" with the menu bar, around the main window.

#include "platform/win/FrameWindow.h"

class TMainFrameWin : public TFrameWindow {
 public:
  TMainFrameWin(TWindow* parent, const char* title, TWindow* client);
  ~TMainFrameWin() override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  bool Find(TEventInfo& ev) override;
  // The desktop session ends (SIGTERM, SIGINT): the program ends as a confirmed exit does.
  LRESULT EvEndSession(WPARAM ending, LPARAM);
};
