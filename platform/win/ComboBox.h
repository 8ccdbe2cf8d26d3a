#pragma once
// The combo box as a drop-down list (CBS_DROPDOWNLIST): a field that shows the chosen item and a
// button that drops the list below it. Sorted with CBS_SORT; pointer-sized item data.

#include "platform/win/ListBox.h"

class TComboDropDown;

class TComboBox : public TControl {
 public:
  TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style = CBS_DROPDOWNLIST, UINT textLimit = 0);
  TComboBox(TWindow* parent, int resourceId, UINT textLimit = 0);
  ~TComboBox() override;

  const char* GetClassName() override { return "COMBOBOX"; }
  bool Create() override;
  void SetupWindow() override;
  void CleanupWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  void EvLButtonDblClk(UINT modKeys, const TPoint& point) override;
  void EvMouseMove(UINT modKeys, const TPoint& point) override;
  void EvLButtonUp(UINT modKeys, const TPoint& point) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvSysKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvChar(UINT key, UINT repeatCount, UINT flags) override;
  void EvKillFocus(HWND getFocus) override;
  void EvCaptureChanged(HWND gaining) override;
  UINT GetDlgCode() const override;

  int AddString(const char* str);
  int InsertString(const char* str, int index);
  int DeleteString(int index);
  void ClearList();
  int GetCount() const { return Items.Count(); }
  int GetStringLen(int index) const;
  int GetString(char* str, int index) const;
  LPARAM GetItemData(int index) const { return Items.Data(index); }
  int SetItemData(int index, LPARAM data) { return Items.SetData(index, data) ? 0 : CB_ERR; }
  int GetSelIndex() const { return Items.Selected(); }
  int SetSelIndex(int index);
  int FindString(const char* find, int indexStart = -1) const { return Items.Find(find ? find : "", indexStart); }
  int FindExactString(const char* find, int indexStart = -1) const {
    return Items.Find(find ? find : "", indexStart, true);
  }
  int SetSelString(const char* find, int indexStart = -1);
  void ShowList(bool show = true);
  void HideList() { ShowList(false); }
  bool IsDropped() const { return DropDown != nullptr; }
  const platform::ListItems& Model() const { return Items; }

  // The drop-down's geometry, for the list window: rows shown and the row height.
  int RowHeight() const;
  int DropRows() const;
  int DropTop() const { return DropFirst; }

 private:
  friend class TComboDropDown;
  RECT ButtonRect() const;
  bool InDropDown(const TPoint& clientPoint, int* row) const;
  void Choose(int index, bool notify);

  platform::ListItems Items;
  int DropHeight = 0;  // the template's height: the field and the list below it
  int DropFirst = 0;   // top row of the dropped list
  int Hover = -1;      // the row under the mouse while dropped
  TComboDropDown* DropDown = nullptr;
  bool Tracking = false;
  bool ButtonDown = false;
};
