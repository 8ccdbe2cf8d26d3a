#pragma once
// The button control in all its kinds, by its BS_ type: push and default push buttons, check boxes,
// radio buttons (auto ones check themselves and clear the rest of their group) and group boxes.

#include "platform/win/Control.h"

class TButton : public TControl {
 public:
  TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault = false);
  TButton(TWindow* parent, int resourceId);

  const char* GetClassName() override { return "BUTTON"; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  void EvLButtonDblClk(UINT modKeys, const TPoint& point) override;
  void EvLButtonUp(UINT modKeys, const TPoint& point) override;
  void EvMouseMove(UINT modKeys, const TPoint& point) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvKeyUp(UINT key, UINT repeatCount, UINT flags) override;
  void EvChar(UINT key, UINT repeatCount, UINT flags) override;
  UINT GetDlgCode() const override;

  DWORD Type() const { return GetStyle() & BS_TYPEMASK; }
  bool IsPushButton() const { return Type() == BS_PUSHBUTTON || Type() == BS_DEFPUSHBUTTON; }
  bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
  bool IsCheckBox() const { return Type() == BS_CHECKBOX || Type() == BS_AUTOCHECKBOX; }

  // The check state (BST_UNCHECKED / BST_CHECKED) and the held-down look (BM_SETSTATE).
  UINT GetCheck() const { return CheckState; }
  void SetCheck(UINT state);
  bool GetPushed() const { return Pushed; }
  void SetState(bool pushed);
  // What a click does: toggles an auto box, checks an auto radio button, and tells the parent.
  void Click();

 protected:
  UINT CheckState = BST_UNCHECKED;
  bool Pushed = false;    // drawn held down (mouse, space or BM_SETSTATE)
  bool Tracking = false;  // the mouse went down on it and is captured
  bool SpaceDown = false;
};

class TCheckBox : public TButton {
 public:
  TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h);
  TCheckBox(TWindow* parent, int resourceId);
  void Check() { SetCheck(BST_CHECKED); }
  void Uncheck() { SetCheck(BST_UNCHECKED); }
  void Toggle() { SetCheck(GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); }
};

class TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h);
  TRadioButton(TWindow* parent, int resourceId);
};

class TGroupBox : public TButton {
 public:
  TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h);
  TGroupBox(TWindow* parent, int resourceId);
};
