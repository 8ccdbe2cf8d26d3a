#pragma once
// The static control: text left, centred or right (wrapping at spaces), a sunken edge, an etched
// frame, or a bitmap from the resource script (SS_BITMAP, the text naming the bitmap).

#include "platform/win/Control.h"

class TStatic : public TControl {
 public:
  TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, UINT textLimit = 0);
  TStatic(TWindow* parent, int resourceId, UINT textLimit = 0);
  ~TStatic() override;

  const char* GetClassName() override { return "STATIC"; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void SetupWindow() override;
  UINT GetDlgCode() const override { return DLGC_STATIC; }

  // The text, cut to the limit when one is set.
  void SetText(const char* text);
  int GetText(char* out, int size) const { return GetWindowText(out, size); }
  using TControl::GetText;
  void Clear() { SetText(""); }
  HBITMAP GetImage() const { return Image; }

 protected:
  UINT TextLimit;
  HBITMAP Image = 0;
  bool OwnsImage = false;
};
