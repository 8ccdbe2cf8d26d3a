/*
 * Runs two strips that share one rectangle, the prompt and the error text. Both are made on first
 * use and need MainWn; without it nothing appears. Creating the error window hides the prompt
 * strip, and its cleanup shows it again. SavedPrompt remembers the lasting prompt, so that a
 * flashed one can give way to it.
 */
#include "display/PromptArea.h"

#include <cstring>

#include "display/Layout.h"
#include "display/MainWindow.h"
#include "display/TitleBarState.h"
#include "model/GameHost.h"
#include "platform/win/WindowSystem.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"

namespace {
int StripY() { return TitleBarH + SideTopH + DispAreaH; }
}  // namespace

TPromptArea::TPromptArea(TWindow* parent, int x, int y, int w, int h) : TWindow(parent) {
  PlaceChild(Attr, WS_CHILD | WS_VISIBLE, x, y, w, h);
}

void TPromptArea::SetupWindow() {
  TWindow::SetupWindow();
  SetBkgndColor(0x808080);
}

void TPromptArea::Paint(TDC& dc, bool, TRect&) {
  if (!Text[0]) return;
  SetBkMode(dc, TRANSPARENT);
  DrawCenteredTextColor(dc, Text, 0, 0, PromptW, 0x00FFFF);
}

void TPromptArea::SetText(const char* text) {
  // 31 characters is the longest text that fits with its closing zero; a null pointer also leaves
  // the old text.
  if (text && std::strlen(text) < sizeof Text) CopyText(Text, text);
}

TErrWn::TErrWn(TWindow* parent) : TWindow(parent) {
  // Only one error strip may exist, because ErrWn is the single pointer to it.
  if (ErrWn) FatalError("TErrWn", 0, 0);
  PlaceChild(Attr, WS_CHILD | WS_VISIBLE, MapWinW, StripY(), PromptW, PromptH);
}

TErrWn::~TErrWn() {
  if (ErrWn == this) ErrWn = nullptr;
}

void TErrWn::SetupWindow() {
  if (PromptArea && PromptArea->HWindow) PromptArea->ShowWindow(SW_HIDE);
  TWindow::SetupWindow();
}

void TErrWn::CleanupWindow() {
  TWindow::CleanupWindow();
  if (PromptArea && PromptArea->HWindow) PromptArea->ShowWindow(SW_SHOW);
}

void TErrWn::Paint(TDC& dc, bool, TRect&) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, TextColor);
  TRect r = GetClientRect();
  r.left += 8;
  r.right -= 8;
  r.top += 2;
  r.bottom -= 2;
  DrawText(dc, ErrText, -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

// Ends the window but not the object: ErrWn stays set, and ShowErrWnText creates the window again
// from it.
void TErrWn::EvLButtonDown(UINT, const TPoint&) { Destroy(); }

// A main window made after this one goes makes its own prompt area.
TPromptArea::~TPromptArea() {
  if (PromptArea == this) PromptArea = nullptr;
}

void ShowPromptArea(const char* text) {
  if (!PromptArea && MainWn) {
    PromptArea = new TPromptArea(MainWn, MapWinW, StripY(), PromptW, PromptH);
    PromptArea->Create();
  }
  if (!PromptArea) return;
  PromptArea->SetText(text);
  PromptArea->Invalidate(true);
  // Paints at once, so that a flashed text is on the screen before FlashPrompt starts its delay.
  PromptArea->UpdateWindow();
}

void ShowPrompt(const char* text) {
  ShowPromptArea(text);
  CopyText(SavedPrompt, text);
}

void ClearPrompt() {
  if (!PromptArea) return;
  PromptArea->Text[0] = 0;
  PromptArea->Invalidate(true);
  SavedPrompt[0] = 0;
}

// Goes through ShowPromptArea, which leaves SavedPrompt alone, so the lasting prompt can be put
// back after the delay. If none was saved, the empty string blanks the strip.
void FlashPrompt(const char* text, std::int16_t ticks) {
  ShowPromptArea(text);
  Delay(ticks);
  ShowPromptArea(SavedPrompt);
}

void ShowErrWnText(const char* text) {
  CopyText(ErrText, text);
  if (!ErrWn && MainWn) ErrWn = new TErrWn(MainWn);
  if (!ErrWn) return;
  // A COLORREF keeps red in its lowest byte, so this is red.
  ErrWn->TextColor = 0x0000FF;
  if (!ErrWn->HWindow)
    ErrWn->Create();
  else
    ErrWn->Invalidate(true);
}

void CloseErrWn() {
  if (!ErrWn) return;
  TErrWn* w = ErrWn;
  // The window goes before its object, as CleanupWindow is still needed to bring the prompt strip
  // back.
  if (w->HWindow) w->Destroy();
  platform::DeleteWindowObject(w);
  ErrWn = nullptr;
}

void DrawCenteredText(TDC& dc, const char* text, int x, int y, int width) {
  SIZE size{};
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  int left = x + (width - size.cx) / 2;
  // A text 140 wide in a width of 100 at x = 10 would start at -10; it starts at 0 instead.
  if (left < 0) left = 0;
  TextOut(dc, left, y, text, static_cast<int>(std::strlen(text)));
}

void DrawCenteredTextColor(TDC& dc, const char* text, int x, int y, int width, COLORREF color) {
  const COLORREF old = SetTextColor(dc, color);
  DrawCenteredText(dc, text, x, y, width);
  SetTextColor(dc, old);
}
