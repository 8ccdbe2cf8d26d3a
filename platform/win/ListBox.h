#pragma once
// The list box control: rows of text with pointer-sized item data, sorted when LBS_SORT, one selected
// row, scrolling by its vertical bar, the arrow keys and a typed first letter.

#include "platform/win/Control.h"
#include "platform/win/ListItems.h"

class TListBox : public TControl {
 public:
  TListBox(TWindow* parent, int id, int x, int y, int w, int h);
  TListBox(TWindow* parent, int resourceId);

  const char* GetClassName() override { return "LISTBOX"; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool Create() override;
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  void EvLButtonDblClk(UINT modKeys, const TPoint& point) override;
  void EvMouseMove(UINT modKeys, const TPoint& point) override;
  void EvLButtonUp(UINT modKeys, const TPoint& point) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvChar(UINT key, UINT repeatCount, UINT flags) override;
  void EvVScroll(UINT code, UINT pos, HWND ctl) override;
  void EvSize(UINT sizeType, const TSize& size) override;
  UINT GetDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  // The framework's calls; indices from 0, LB_ERR (-1) on failure.
  int AddString(const char* str);
  int InsertString(const char* str, int index);
  int DeleteString(int index);
  void ClearList();
  int GetCount() const { return Items.Count(); }
  int GetStringLen(int index) const;
  int GetString(char* str, int index) const;  // str must hold GetStringLen + 1
  LPARAM GetItemData(int index) const { return Items.Data(index); }
  int SetItemData(int index, LPARAM data) { return Items.SetData(index, data) ? 0 : LB_ERR; }
  int GetSelIndex() const { return Items.Selected(); }
  int SetSelIndex(int index);
  int FindString(const char* find, int indexStart = -1) const;
  int FindExactString(const char* find, int indexStart = -1) const;
  int SetSelString(const char* find, int indexStart = -1);
  int GetTopIndex() const { return Top; }
  int SetTopIndex(int index);
  const platform::ListItems& Model() const { return Items; }

 protected:
  int RowHeight() const;
  int VisibleRows() const;
  RECT ListRect() const;
  int RowAt(const TPoint& p) const;
  void Choose(int index, bool notify);
  void ShowRow(int index);
  void UpdateScrollBar();

  platform::ListItems Items;
  int Top = 0;
  bool Tracking = false;
  bool WantsVScroll = false;  // the bar comes and goes with the need for it
};

namespace platform {

// Draws rows of a list inside r from `top`, the selected one highlighted, with a focus rectangle on it
// when `focused`. Used by list boxes and the combo box's drop-down list.
void DrawListRows(HDC dc, const RECT& r, const ListItems& items, int top, int rowHeight, bool focused, bool enabled);

}  // namespace platform
