#pragma once
// The invisible wait for an acknowledgement: a hidden modal dialog over the main window, in which
// timers and posted messages go on (the other copy's messages are handled meanwhile). It tests every
// 100 ms, resends at 2, 4, 6 and 8 seconds, gives up at 10, and ends at once when the answer comes.

#include <cstdint>

#include "comms/MessageLayer.h"
#include "platform/win/Dialog.h"

class TSendMsgDlg : public TDialog {
 public:
  enum Result { Acked = 1, Failed = 2, OpponentLeft = 3 };
  explicit TSendMsgDlg(TWindow* parent);
  ~TSendMsgDlg() override;
  void SetupWindow() override;
  void CleanupWindow() override;
  void EvTimer(UINT timerId) override;
  // Ends the wait when its message has been answered.
  void Wake();

  TAckWait Wait;
  int Depth = 0;  // only the innermost wait resends
  TSendMsgDlg* Outer = nullptr;
  bool TimerOn = false;
  bool GaveUp = false;  // its ten seconds ran out (a quit request also ends it, with Failed)
};
