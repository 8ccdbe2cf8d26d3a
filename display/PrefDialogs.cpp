/*
 * Moves values between global settings and three modal dialogs. SetupWindow fills the controls
 * from the globals once the base class has set up the window; CanClose or CmOk puts the player's
 * input back into them. The Run functions build a dialog on the stack and run it, so the globals
 * are the only result apart from the OK flag.
 */
#include "display/PrefDialogs.h"

#include <cstdio>

#include "display/MainWindow.h"
#include "display/Preferences.h"
#include "display/TitleBarState.h"
#include "model/ModelState.h"
#include "phases/SavePhase.h"
#include "phases/Sequencer.h"
#include "platform/win/ControlMessages.h"
#include "platform/win/DialogIds.h"
#include "platform/win/User.h"

namespace {
constexpr int IdSlow = 151, IdMedium = 152, IdFast = 153;
constexpr int IdSaveName = 160, IdLastSave = 161, IdOpponent = 162;
}  // namespace

void TReplaySpeedDialog::SetupWindow() {
  TDialog::SetupWindow();
  CheckDlgButton(HWindow, IdSlow, BST_UNCHECKED);
  // A speed other than 4000 or 2500, say 3000 from the INI file, shows as fast.
  const int id = ReplaySpeed == 4000 ? IdSlow : ReplaySpeed == 2500 ? IdMedium : IdFast;
  CheckDlgButton(HWindow, id, BST_CHECKED);
}

// Stores the choice in ReplaySpeedChoice and leaves ReplaySpeed to the caller. A speed of 3000,
// shown as fast, comes back as 1500.
bool TReplaySpeedDialog::CanClose() {
  ReplaySpeedChoice = IsDlgButtonChecked(HWindow, IdSlow)     ? 4000
                      : IsDlgButtonChecked(HWindow, IdMedium) ? 2500
                                                              : 1500;
  return true;
}

std::string LastSaveText() {
  if (LastSaveStep == 0) return "";
  char text[80];
  std::snprintf(text, sizeof text, "Last Saved at end of %s %s Phase", LastSaveSide == SideGerman ? "German" : "Soviet",
                GetPhaseStr(LastSaveStep));
  return text;
}

void TSetFNDlg::SetupWindow() {
  TDialog::SetupWindow();
  SendDlgItemMessage(IdSaveName, EM_LIMITTEXT, 260, 0);
  SetDlgItemText(HWindow, IdSaveName, SaveFileName.c_str());
  const std::string last = LastSaveText();
  // Before the first save the control keeps its text from the dialog template.
  if (!last.empty()) SetDlgItemText(HWindow, IdLastSave, last.c_str());
}

void TSetFNDlg::CmOk() {
  char name[260] = {};
  GetDlgItemText(HWindow, IdSaveName, name, sizeof name);
  SaveFileName = name;
  TDialog::CmOk();
}

void GetOpponentNameDlg::SetupWindow() {
  TDialog::SetupWindow();
  if (const HWND edit = GetItemHandle(IdOpponent)) ::SetFocus(edit);
}

void GetOpponentNameDlg::CmOk() {
  // Read while the edit control still exists, before the base class ends the dialog; at most
  // NameLen - 1 characters arrive.
  char name[NameLen] = {};
  GetDlgItemText(HWindow, IdOpponent, name, sizeof name);
  CopyText(OpponentName, name);
  TDialog::CmOk();
}

bool RunReplaySpeedDialog(TWindow* parent) { return TReplaySpeedDialog(parent).Execute() == IDOK; }

void RunSetSaveFileDialog(TWindow* parent) { TSetFNDlg(parent).Execute(); }

bool RunOpponentNameDialog(TWindow* parent) { return GetOpponentNameDlg(parent).Execute() == IDOK; }
