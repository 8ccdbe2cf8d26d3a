#pragma once
// The framework's dialog: a window made from a DIALOG of the resource script (or a template made in
// code), with its controls; run modally (Execute: a nested loop, the owner disabled, the result of
// EndDialog) or modelessly (Create). OK asks CanClose before the dialog ends; Cancel and the close
// box end it at once. The dialog answers Tab, Shift+Tab, the arrows in a group, Enter and Escape.

#include <string>

#include "platform/win/Control.h"
#include "platform/win/DialogIds.h"
#include "platform/win/DialogUnits.h"
#include "platform/win/ResourceScript.h"

// A dialog's name in the script: a number or a word.
class TResId {
 public:
  TResId(int number) : Id(platform::ResourceId::Of(number)) {}                        // NOLINT
  TResId(const char* name) : Id(platform::ResourceId::Of(std::string(name ? name : ""))) {}  // NOLINT
  platform::ResourceId Id;
};

class TDialog : public TWindow {
 public:
  TDialog(TWindow* parent, TResId resId);
  // A template made in code, copied.
  TDialog(TWindow* parent, const platform::DialogTemplate& tmpl);
  ~TDialog() override;

  const char* GetClassName() override { return "#32770"; }
  bool Create() override;
  int Execute() override;
  void CloseWindow(int retVal = IDCANCEL) override;
  void Destroy(int retVal = IDCANCEL) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT EvCommand(UINT id, HWND ctl, UINT notifyCode) override;
  void EvClose() override;
  bool EvEraseBkgnd(HDC dc) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvSysKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvSetFocus(HWND lostFocus) override;
  void EvActivate(UINT active, bool minimized, HWND other) override;

  virtual void CmOk();
  virtual void CmCancel();

  bool IsModal() const { return Modal; }
  int GetResult() const { return Result; }
  // Ends a modal run with the result (or destroys a modeless dialog) without asking CanClose.
  void EndDialog(int retVal);

  HWND GetItemHandle(int id) const { return ::GetDlgItem(HWindow, id); }
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  const platform::DialogTemplate* GetTemplate() const { return Found ? &Template : nullptr; }
  HFONT GetDialogFont() const { return Font; }
  const platform::DialogBaseUnits& GetBaseUnits() const { return Units; }
  // The id of the default push button, 0 when there is none.
  int GetDefaultId() const;
  // The control that had the focus last, which gets it back when the dialog is active again.
  void RememberFocus(HWND control) { LastFocus = control; }
  // The window the dialog belongs to: its owner by handle, else its parent's window.
  HWND Owner() const;

 protected:
  // Makes the template's controls (binding the control objects made with their resource id).
  void CreateControls();
  // Before SetupWindow of a raw dialog procedure.
  virtual void InitDialog() { SetupWindow(); }

  // Set by dialogs laid out in pixels (message boxes, file dialogs): the client size, and whether the
  // dialog centres on its owner.
  SIZE PixelClient{0, 0};
  bool CenterOnOwner = false;
  // An owner given by handle (a box or raw dialog over any window), and a box that holds every window.
  HWND OwnerHandle = 0;
  bool TaskModal = false;

  platform::DialogTemplate Template;
  bool Found = false;
  std::string Name;
  bool Modal = false;
  bool Ended = false;
  int Result = IDCANCEL;
  HFONT Font = 0;
  platform::DialogBaseUnits Units{8, 16};
  HWND LastFocus = 0;
};

// A raw dialog procedure: returns TRUE when it handled the message.
using DLGPROC = std::intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

// Runs the script's dialog modally with a raw procedure; WM_INITDIALOG carries `param`. Returns the
// value given to EndDialog, or -1 when the dialog could not be made.
std::intptr_t DialogBoxParam(HANDLE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param);
std::intptr_t DialogBoxParam(HANDLE instance, int number, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, std::intptr_t result);

// Items of a dialog by id.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* out, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other radio buttons from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
