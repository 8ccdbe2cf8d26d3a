#pragma once
// The prompt strip under the unit detail area: one line of yellow text saying what to do next; and
// the error strip that takes its place when the player tries something illegal.

#include "platform/win/Window.h"

class TPromptArea : public TWindow {
 public:
  TPromptArea(TWindow* parent, int x, int y, int w, int h);
  ~TPromptArea() override;
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  // Takes a text shorter than 32 characters; a longer one leaves the old text.
  void SetText(const char* text);
  char Text[32] = {};
};

class TErrWn : public TWindow {
 public:
  explicit TErrWn(TWindow* parent);
  ~TErrWn() override;
  void SetupWindow() override;
  void CleanupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  COLORREF TextColor = 0;
};

struct TPromptState {
  TPromptArea* PromptArea = nullptr;
  char SavedPrompt[33] = {};
  TErrWn* ErrWn = nullptr;
  char ErrText[64] = {};
};
inline TPromptState gPrompt;
inline auto& PromptArea = gPrompt.PromptArea;
inline auto& SavedPrompt = gPrompt.SavedPrompt;
inline auto& ErrWn = gPrompt.ErrWn;
inline auto& ErrText = gPrompt.ErrText;

void ShowPrompt(const char* text);
void ClearPrompt();
void FlashPrompt(const char* text, std::int16_t ticks);
void ShowPromptArea(const char* text);
void ShowErrWnText(const char* text);
void CloseErrWn();
// Text centred over a width: its left edge at x + (width - text width) / 2, or at 0 when negative.
void DrawCenteredText(TDC& dc, const char* text, int x, int y, int width);
void DrawCenteredTextColor(TDC& dc, const char* text, int x, int y, int width, COLORREF color);
