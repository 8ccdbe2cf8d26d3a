#pragma once
// The edit control: one line with a typing limit, or several lines (read-only for histories) that
// scroll; a caret, a selection, the caret keys, Backspace and Delete, and the EM_ messages.

#include "platform/win/EditText.h"
#include "platform/win/Static.h"

class TEdit : public TStatic {
 public:
  // textLimit counts the closing NUL, as the framework does: 260 lets 259 characters in. 0: no limit.
  TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, UINT textLimit = 0,
        bool multiline = false);
  TEdit(TWindow* parent, int resourceId, UINT textLimit = 0);

  const char* GetClassName() override { return "EDIT"; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool Create() override;
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvChar(UINT key, UINT repeatCount, UINT flags) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  void EvLButtonDblClk(UINT modKeys, const TPoint& point) override;
  void EvMouseMove(UINT modKeys, const TPoint& point) override;
  void EvLButtonUp(UINT modKeys, const TPoint& point) override;
  void EvSetFocus(HWND lostFocus) override;
  void EvKillFocus(HWND getFocus) override;
  void EvSize(UINT sizeType, const TSize& size) override;
  void EvVScroll(UINT code, UINT pos, HWND ctl) override;
  UINT GetDlgCode() const override;

  // The framework's calls.
  int GetNumLines() const { return Text.LineCount(); }
  int GetLineLength(int lineNumber) const;
  int GetLineIndex(int lineNumber) const;
  // Copies the line with its NUL; false when it does not fit in strSize or there is no such line.
  bool GetLine(char* str, int strSize, int lineNumber) const;
  bool DeleteLine(int lineNumber);
  void GetSelection(UINT& start, UINT& end) const;
  void SetSelection(UINT start, UINT end);
  void Insert(const char* text);  // replaces the selection
  void SetReadOnly(bool readOnly);
  bool IsModified() const { return Modified; }
  void ClearModify() { Modified = false; }
  void SetTextLimit(UINT limit);  // characters, without the NUL
  const platform::EditText& Model() const { return Text; }

 private:
  bool MultiLine() const { return Text.MultiLine(); }
  RECT TextRect() const;
  int LineHeightPx() const;
  int VisibleLines() const;
  int XOfOffset(int line, std::size_t offsetInLine) const;
  std::size_t OffsetAt(const TPoint& p) const;
  void ScrollToCaret();
  void UpdateScrollBar();
  void PlaceCaret();
  void Changed(bool byUser);
  void Refresh();

  platform::EditText Text;
  int FirstLine = 0;   // top visible line
  int ScrollX = 0;     // pixels scrolled to the left
  bool Modified = false;
  bool Selecting = false;
  bool CaretMade = false;
  bool WantsVScroll = false;  // the bar comes and goes with the need for it
};
