#pragma once
// "Remote Game": waits, centred on the screen, until the other copy's player is in the session;
// Cancel gives up.

#include <cstdint>

#include "platform/win/Dialog.h"

class TWaitForPlrToJoinDlg : public TDialog {
 public:
  explicit TWaitForPlrToJoinDlg(TWindow* parent) : TDialog(parent, 1225) {}
  void SetupWindow() override;
  void CleanupWindow() override;
  void CmCancel() override;
  void EvTimer(UINT timerId) override;

  std::uint8_t TimerOn = 0;
};
