/*
 * Draws the title bar from texts, colours and boxes kept in global state, so that Paint can redraw
 * any part at any time. The setters store their text first and then either draw at once through a
 * client DC or invalidate the centre box and force a paint; with no window they only store. The
 * end of the file supplies the cached fonts, choosing each by measuring real line heights on the
 * screen.
 */
#include "display/TitleBar.h"

#include <cstring>

#include "display/Layout.h"
#include "display/Map.h"
#include "display/MainWindow.h"
#include "display/TextFonts.h"
#include "model/ModelState.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"

namespace {

constexpr COLORREF Red = 0x0000FF;

void Box(TDC& dc, const RECT& r, COLORREF color) {
  TBrush brush{TColor(color)};
  dc.SelectObject(brush);
  dc.SelectStockObject(BLACK_PEN);
  dc.Rectangle(r.left, r.top, r.right, r.bottom);
  dc.RestorePen();
  dc.RestoreBrush();
}

// Puts the old alignment back, so that callers can mix left and right aligned texts on one DC.
void TextAt(TDC& dc, int x, int y, const char* text, UINT align) {
  const UINT old = SetTextAlign(dc, align);
  TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
  SetTextAlign(dc, old);
}

void DrawCentreTexts(TDC& dc) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, 0);
  TextAt(dc, TitleLeftX, TitleTextY1, TitleDateText, TA_LEFT);
  TextAt(dc, TitleLeftX, TitleTextY2, TitlePhaseText, TA_LEFT);
  if (TitleWeatherText[0]) TextAt(dc, TitleCentreRightX, TitleTextY1, TitleWeatherText, TA_RIGHT);
  TextAt(dc, TitleCentreRightX, TitleTextY2, TitleCmdText, TA_RIGHT);
}

// Repaints one message line without waiting for a paint message. It reads the stored text, so the
// setters copy theirs before calling it.
void DrawMessageLine(int line) {
  if (!TitleBar || !TitleBar->HWindow) return;
  TClientDC dc(TitleBar->HWindow);
  TBrush red{TColor(Red)};
  // The line's rectangle lies inside the right box, so filling it wipes the old text but spares
  // the box's outline.
  const RECT& r = TitleRects[line == 1 ? TitleLine1 : TitleLine2];
  dc.FillRect(TRect(r.left, r.top, r.right, r.bottom), red);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, 0);
  TextAt(dc, TitleMsgRightX, line == 1 ? TitleTextY1 : TitleTextY2, line == 1 ? TitleMsg1 : TitleMsg2, TA_RIGHT);
}

void FormatCommands() {
  FormatSupremeCmds(TitleCmdText, sizeof TitleCmdText, PhasingSide, SideInfo[0].SupremeCmds, SideInfo[1].SupremeCmds);
}

// Repaints the centre box before returning. No erase is needed, as Paint fills the whole box
// again.
void RefreshCentre(TTitleBar* bar) {
  if (!bar || !bar->HWindow) return;
  const RECT& r = TitleRects[TitleCentreBox];
  bar->InvalidateRect(TRect(r.left, r.top, r.right, r.bottom), false);
  bar->UpdateWindow();
}

}  // namespace

TTitleBar::TTitleBar(TWindow* parent, int x, int y, int w, int h) : TWindow(parent) {
  PlaceChild(Attr, WS_CHILD | WS_VISIBLE, x, y, w, h);
}

void TTitleBar::SetupWindow() {
  TWindow::SetupWindow();
  SetBkgndColor(0x808080);
  Layout();
}

void TTitleBar::Layout() { LayoutTitleBar(gTitleBar, ClientW, MapWinW, TitleBarH); }

void TTitleBar::Paint(TDC& dc, bool, TRect& rect) {
  // True if the box overlaps the area to be painted; boxes outside it are skipped.
  auto meets = [&](const RECT& r) { return !(TRect(r.left, r.top, r.right, r.bottom) & rect).IsEmpty(); };
  SetBkMode(dc, TRANSPARENT);
  if (meets(TitleRects[TitleLeftBox])) {
    Box(dc, TitleRects[TitleLeftBox], Red);
    SetTextColor(dc, 0xFFFFFF);
    // Centres a line taken as 16 pixels high: a 54 pixel bar puts it at y = 19.
    TextAt(dc, 15, (TitleBarH - 16) / 2, "Moss Grove", TA_LEFT);
    SetTextColor(dc, 0);
  }
  if (meets(TitleRects[TitleCentreBox])) {
    Box(dc, TitleRects[TitleCentreBox], TitleSideColor);
    // Red is the colour before the first phase, when there are no centre texts to show.
    if (TitleSideColor != Red) DrawCentreTexts(dc);
  }
  if (meets(TitleRects[TitleRightBox])) {
    Box(dc, TitleRects[TitleRightBox], Red);
    SetTextColor(dc, 0);
    TextAt(dc, TitleMsgRightX, TitleTextY1, TitleMsg1, TA_RIGHT);
    TextAt(dc, TitleMsgRightX, TitleTextY2, TitleMsg2, TA_RIGHT);
  }
}

void TTitleBar::EvLButtonDown(UINT, const TPoint&) {}

void TTitleBar::EvKeyDown(UINT key, UINT, UINT) {
  // Keys that arrive while the bar has the focus still work the map.
  if (MapWn) MapWn->HandleKey(key);
}

// Starts a phase's display: takes the phasing side's colour, rebuilds all four centre texts and
// draws them immediately.
void SetTitleBarPhase(TTitleBar* bar, const char* phaseText, bool showWeather) {
  TitleSideColor = PhasingSide == 0 ? SovietColor : GermanColor;
  FormatGameDate(TitleDateText, sizeof TitleDateText, &CurDate);
  CopyText(TitlePhaseText, phaseText);
  if (showWeather)
    FormatWeather(TitleWeatherText, sizeof TitleWeatherText, static_cast<int>(Weather));
  else
    TitleWeatherText[0] = 0;
  FormatCommands();
  // The state is complete by now, so a bar created later paints it correctly.
  if (!bar || !bar->HWindow) return;
  TClientDC dc(bar->HWindow);
  Box(dc, TitleRects[TitleCentreBox], TitleSideColor);
  DrawCentreTexts(dc);
}

void UpdateSupremeCmds(TTitleBar* bar) {
  FormatCommands();
  RefreshCentre(bar);
}

// Writes to the same field as the supreme commands, so each replaces the other until the next
// update.
void UpdateProductionPoints(TTitleBar* bar) {
  const int side = PhasingSide == 0 ? 0 : 1;
  FormatProductionPoints(TitleCmdText, sizeof TitleCmdText, SideInfo[side].ProdPoints);
  RefreshCentre(bar);
}

void SetTitleMsg1Text(const char* text) {
  CopyText(TitleMsg1, text);
  DrawMessageLine(1);
}

void SetTitleMsg2Text(const char* text) {
  CopyText(TitleMsg2, text);
  DrawMessageLine(2);
}

void ClearTitleMsg1Text() { SetTitleMsg1Text(""); }
void ClearTitleMsg2Text() { SetTitleMsg2Text(""); }

namespace {
// Keeps the fonts it makes and hands out the same pointer again, so callers must not delete them.
TFontCache<TFont*> FontCache;

// Measures a trial font. The negative height asks for character height, without the internal
// leading that a positive cell height would include.
int LineHeightAt(int charHeight) {
  TFont font("Times New Roman", -charHeight, 0, 0, 0, FW_NORMAL, VARIABLE_PITCH | FF_ROMAN, 0, 0, 0, ANSI_CHARSET,
             OUT_CHARACTER_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY);
  TScreenDC screen;
  // The old font goes back in before the trial font is destroyed, since a font must not be deleted
  // while selected.
  const HGDIOBJ old = ::SelectObject(screen, font);
  TEXTMETRIC tm{};
  GetTextMetrics(screen, &tm);
  ::SelectObject(screen, old);
  return tm.tmHeight + tm.tmExternalLeading;
}
}  // namespace

// For h = 16 the heights 11, 12 and 13 are measured, only on the first request; later ones come
// from the cache.
TFont* GetCachedFont(int h) {
  return FontCache.Get(h, [](int height) {
    return new TFont("Times New Roman", FindFittingFontHeight(height, LineHeightAt), 0, 0, 0, FW_NORMAL,
                     VARIABLE_PITCH | FF_ROMAN, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS, CLIP_DEFAULT_PRECIS,
                     PROOF_QUALITY);
  });
}

TFont* GetTableFont() { return GetCachedFont(ScreenClass == 2 ? 16 : 12); }
