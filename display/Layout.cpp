/*
 * Splits the client area into a map on the left, a side panel on the right and a title bar above.
 * The height fixes the number of whole hex rows, the width that of whole columns, and the side
 * panel and title bar take what remains.
 */
#include "display/Layout.h"

#include <algorithm>

namespace {

// Tac scale sizes the layout counts in.
constexpr int TacHexH = 64, TacHalfH = 32, TacColPitch = 60, TacHalfW = 38;
constexpr int OpColPitch = 30, OpHalfW = 19;
constexpr int MaxRows = 26, MaxCols = 28;

int MapHeightFor(int rows) { return rows * TacHexH + TacHalfH + 2; }
int MapWidthFor(int cols) { return (cols - 1) * TacColPitch + 2 * TacHalfW + 1; }

}  // namespace

TLayoutResult ComputeLayout(const TLayoutInput& in, TLayout& out) {
  if (in.ImageW <= 0 || in.ImageH <= 0) return {LayoutNoMap, 0, 1};
  out.ClientW = static_cast<std::int16_t>(in.ClientW);
  out.ClientH = static_cast<std::int16_t>(in.ClientH);

  const int availH = out.ClientH - 36;
  int rows = 0;
  for (int n = 1; n <= MaxRows && MapHeightFor(n) <= availH; ++n) rows = n;
  if (rows == 0) return {LayoutTooLow, availH, 1};
  int mapH = MapHeightFor(rows);
  // Half a hex of the next row is shown if it fits. A client height of 768 leaves 732: ten rows
  // take 674, and 32 more make 706, so the title bar gets 62.
  if (mapH + 32 <= availH) mapH += 32;
  out.MapWinH = static_cast<std::int16_t>(std::min(mapH, in.ImageH));
  out.TitleBarH = static_cast<std::int16_t>(out.ClientH - out.MapWinH);
  out.TitleBarW = out.ClientW;

  const int k = in.ScreenClass == 0 ? 3 : 4;
  out.ScrollerW = static_cast<std::int16_t>(2 * in.CxDlgFrame + 28 * k);
  out.ScrollerH = static_cast<std::int16_t>(2 * in.CyDlgFrame + 26 * k);

  const int availW = out.ClientW - std::max(out.ScrollerW + 113, 203);
  int cols = 0;
  for (int m = 1; m <= MaxCols && MapWidthFor(m) <= availW; ++m) cols = m;
  if (cols == 0) return {LayoutTooNarrow, 0, 2};
  // The map window is kept no wider than the whole map at the Op scale, 27 * 30 + 38 + 1 = 849
  // pixels. 14 Tac columns need 857, so at most 13 remain.
  const int wholeOpMap = 27 * OpColPitch + 2 * OpHalfW + 1;
  while (cols > 1 && MapWidthFor(cols) > wholeOpMap) --cols;
  out.MapWinW = static_cast<std::int16_t>(std::min(MapWidthFor(cols), 2 * in.ImageW));

  out.SidePanelW = static_cast<std::int16_t>(out.ClientW - out.MapWinW);
  out.PhaseWinW = static_cast<std::int16_t>(out.SidePanelW - out.ScrollerW);
  out.SideTopH = static_cast<std::int16_t>(std::max<int>(out.ScrollerH, 106));
  out.PromptH = static_cast<std::int16_t>(in.ScreenClass == 0 ? 30 : 36);
  // This can come out negative in a low window, which the check below turns into a failure.
  out.DispAreaH = static_cast<std::int16_t>(out.ClientH - out.SideTopH - out.TitleBarH - out.PromptH);
  out.PromptW = out.SidePanelW;
  // A window too low for the unit detail area fails like one too low for a row of hexes.
  if (out.DispAreaH < 0) return {LayoutTooLow, availH, 1};
  return {};
}
