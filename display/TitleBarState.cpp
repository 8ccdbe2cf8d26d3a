/*
 * Computes the title bar's geometry and formats its short texts, touching nothing but the state or
 * buffer passed in.
 */
#include "display/TitleBarState.h"

#include <cstdio>

void LayoutTitleBar(TTitleBarState& s, int clientW, int mapWinW, int titleBarH) {
  // Leaves about equal gaps above, between and below two 16 pixel lines: a height of 54 gives l =
  // 7, so the lines start at 7 and 30.
  const LONG l = (titleBarH - 32) / 3;
  s.TitleRects[TitleLeftBox] = {0, 0, 112, titleBarH};
  s.TitleRects[TitleCentreBox] = {112, 0, mapWinW, titleBarH};
  s.TitleRects[TitleRightBox] = {mapWinW, 0, clientW, titleBarH};
  s.TitleRects[TitleLine1] = {mapWinW + 2, l, clientW - 10, titleBarH / 2};
  s.TitleRects[TitleLine2] = {mapWinW + 2, 2 * l + 16, clientW - 10, titleBarH - 1};
  s.TitleTextY1 = static_cast<std::int16_t>(l);
  s.TitleTextY2 = static_cast<std::int16_t>(2 * l + 16);
  s.TitleLeftX = 123;
  s.TitleCentreRightX = mapWinW - 12;
  s.TitleMsgRightX = static_cast<std::int16_t>(clientW - 10);
}

// A side other than 0 counts as German.
void FormatSupremeCmds(char* buf, std::size_t size, int phasingSide, int sovietCmds, int germanCmds) {
  if (phasingSide == 0)
    std::snprintf(buf, size, "STAVKA: %d", sovietCmds);
  else
    std::snprintf(buf, size, "OKH: %d", germanCmds);
}

void FormatProductionPoints(char* buf, std::size_t size, int points) { std::snprintf(buf, size, "PPS:%3d", points); }

void FormatWeather(char* buf, std::size_t size, int weather) {
  // Values other than 0 and 1 read as snow.
  std::snprintf(buf, size, "Weather: %s", weather == 0 ? "Dry" : weather == 1 ? "Mud" : "Snow");
}
