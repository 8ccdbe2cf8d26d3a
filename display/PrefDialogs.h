#pragma once
// The small dialogs of the menu and the start-up: "Replay Speed", "Set Save Filename" and the
// opponent's name.

#include "platform/win/Dialog.h"

class TReplaySpeedDialog : public TDialog {
 public:
  explicit TReplaySpeedDialog(TWindow* parent) : TDialog(parent, "REPLAYDIALOG") {}
  void SetupWindow() override;
  bool CanClose() override;
};

class TSetFNDlg : public TDialog {
 public:
  explicit TSetFNDlg(TWindow* parent) : TDialog(parent, "IDD_SETSAVEFN") {}
  void SetupWindow() override;
  void CmOk() override;
};

class GetOpponentNameDlg : public TDialog {
 public:
  explicit GetOpponentNameDlg(TWindow* parent) : TDialog(parent, 710) {}
  void SetupWindow() override;
  void CmOk() override;
};

// "Last Saved at end of <side> <phase> Phase", or "" before the first save.
std::string LastSaveText();

// True on OK, with the chosen period in ReplaySpeedChoice.
bool RunReplaySpeedDialog(TWindow* parent);
// The save file's name; the result is not used.
void RunSetSaveFileDialog(TWindow* parent);
// True on OK, with the name in OpponentName.
bool RunOpponentNameDialog(TWindow* parent);
