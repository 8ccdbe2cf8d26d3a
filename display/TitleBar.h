#pragma once
// The strip across the top: the game's title, the date, phase, weather and commands of the side whose
// turn it is, and the two message lines the phases write to.

#include "display/TitleBarState.h"
#include "platform/text/Font.h"
#include "platform/win/Window.h"

class TTitleBar : public TWindow {
 public:
  TTitleBar(TWindow* parent, int x, int y, int w, int h);
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void Layout();
};

struct TTitleBarWindowState {
  TTitleBar* TitleBar = nullptr;
};
inline TTitleBarWindowState gTitleBarWindow;
inline auto& TitleBar = gTitleBarWindow.TitleBar;

void SetTitleBarPhase(TTitleBar* bar, const char* phaseText, bool showWeather);
void UpdateSupremeCmds(TTitleBar* bar);
void UpdateProductionPoints(TTitleBar* bar);
void SetTitleMsg1Text(const char* text);
void SetTitleMsg2Text(const char* text);
void ClearTitleMsg1Text();
void ClearTitleMsg2Text();
// The font of the table windows: 16 pixels on the largest screens, else 12.
TFont* GetTableFont();
